/*
 * Prints a scene in two ways that meet at record values. Objects, components and their assignments
 * are read from the description through field() and value(); at a record, record() switches to the
 * live object and live() walks its memory through reflection. Both ways append to one stream and
 * share one table of numbered records, so a record's number depends on the order of the walk. Each
 * value ends its own line, so callers write only the indent and the name before it.
 */
#pragma once
// A checked scene as text, one line per object, component and field value, records written out field by
// field from the record objects themselves: two descriptions that print alike build alike. Records
// shared by several fields print the same number wherever they appear (the first one seen is #0).
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "platform/content/SceneDescription.h"
#include "platform/core/Reflect.h"

namespace testsupport {

// Good for one scene: the stream and the record numbers are not reset, so a second call would
// return the first scene's text again with the new one behind it.
class SceneDump {
 public:
  std::string operator()(const platform::SceneDescription& scene) {
    out_ << "scene " << scene.name << " objects " << scene.objects.size() << "\n";
    for (std::size_t n = 0; n < scene.objects.size(); ++n) {
      const platform::ObjectDesc& d = scene.objects[n];
      // Vectors bring their own parentheses, which is why they follow one another without a
      // separator.
      out_ << n << " parent " << d.parent << " '" << d.name << "' tag " << d.tag << " layer " << d.layer
           << " active " << d.active << " screen " << d.screenSpace << " p" << v3(d.position) << " r"
           << v3(d.euler) << " s" << v3(d.scale) << " rect" << v2(d.anchoredPosition) << v2(d.size)
           << v2(d.anchorMin) << v2(d.anchorMax) << v2(d.pivot) << "\n";
      for (const platform::ComponentDesc& c : d.components) {
        out_ << "  " << c.type->name << " enabled " << c.enabled << "\n";
        // Depth 2 is four spaces, one step below the component's two.
        for (const platform::FieldAssignment& a : c.fields) field(a, 2);
      }
    }
    for (const platform::PendingPart& p : scene.pendingParts) {
      out_ << "pending " << p.root << ".." << p.end << " components " << p.components << " release";
      // Printed in stored order, so the same releases in another order give a different dump.
      for (int o : p.releaseOrder) out_ << " " << o;
      out_ << "\n";
    }
    return out_.str();
  }

 private:
  // Hexadecimal form keeps every bit, so floats that differ only in the last place print
  // differently, and so do 0 and -0; 0.5 prints as 0x1p-1.
  static std::string num(float f) {
    char b[32];
    std::snprintf(b, sizeof b, "%a", static_cast<double>(f));  // exact
    return b;
  }
  static std::string v2(const platform::Vec2& v) { return "(" + num(v.x) + "," + num(v.y) + ")"; }
  static std::string v3(const platform::Vec3& v) {
    return "(" + num(v.x) + "," + num(v.y) + "," + num(v.z) + ")";
  }

  void indent(int depth) { out_ << std::string(static_cast<std::size_t>(depth) * 2, ' '); }

  void field(const platform::FieldAssignment& a, int depth) {
    indent(depth);
    out_ << a.field->name << " = ";
    value(*a.field->type, a.value, depth);
  }

  // Chooses the form by the field's declared type, but prints the kind the value itself carries,
  // so a mismatch between the two shows in the text.
  void value(const platform::TypeDesc& t, const platform::FieldValue& v, int depth) {
    using platform::FieldKind;
    out_ << "[" << static_cast<int>(v.kind) << "] ";
    switch (t.kind) {
      case FieldKind::Int:
      case FieldKind::Enum:
        out_ << v.i << "\n";
        break;
      case FieldKind::Float:
        out_ << num(v.f) << "\n";
        break;
      case FieldKind::Bool:
        out_ << v.b << "\n";
        break;
      case FieldKind::String:
      case FieldKind::Picture:
      case FieldKind::Sound:
        out_ << "'" << v.s << "'\n";
        break;
      case FieldKind::Vec2:
      case FieldKind::Vec3:
      case FieldKind::Color:
        // All four components are printed even for a Vec2, so the ones it does not use count in a
        // comparison too.
        out_ << num(v.v.x) << "," << num(v.v.y) << "," << num(v.v.z) << "," << num(v.v.w) << "\n";
        break;
      case FieldKind::Object:
        out_ << "node " << v.node << "\n";
        break;
      case FieldKind::Component:
        out_ << "node " << v.node << " component " << v.component << "\n";
        break;
      case FieldKind::Record:
        out_ << "'" << v.s << "' ";
        record(*t.structInfo, v.record().get(), depth);
        break;
      case FieldKind::List:
        out_ << v.items().size() << " items\n";
        for (const platform::FieldValue& item : v.items()) {
          indent(depth + 1);
          value(*t.element, item, depth + 1);
        }
        break;
      case FieldKind::Struct:
        out_ << t.structInfo->name << "\n";
        // Lists just the assignments this value holds; a struct inside a record goes through
        // live(), which prints each reflected field.
        for (const platform::FieldAssignment& a : v.fields()) field(a, depth + 1);
        break;
      case FieldKind::Operations:
        out_ << v.operations().size() << " operations\n";
        for (const platform::OperationDesc& d : v.operations()) {
          indent(depth + 1);
          out_ << d.node << " " << d.component << "." << d.operation << "\n";
        }
        break;
    }
  }

  // A record object, field by field from its memory (nested records by their path only).
  void record(const platform::TypeInfo& type, platform::Reflected* r, int depth) {
    if (!r) {
      out_ << "none\n";
      return;
    }
    // The size is taken before the insertion, so the third distinct record gets #2. Numbers stand
    // in for addresses, which would differ from run to run.
    auto [it, added] = records_.try_emplace(r, static_cast<int>(records_.size()));
    out_ << "record #" << it->second << " " << type.name << "\n";
    // A repeat stops at its number and type name; the fields stand where the record was first met.
    if (!added) return;
    type.forEachField([&](const platform::FieldInfo& f) {
      indent(depth + 1);
      out_ << f.name << " = ";
      live(*f.type, f.address(*r), depth + 1);
    });
  }

  // The casts are unchecked: p must point at exactly the C++ type that t.kind stands for, as the
  // field's address() or listAt() supplies it.
  void live(const platform::TypeDesc& t, void* p, int depth) {
    using platform::FieldKind;
    switch (t.kind) {
      case FieldKind::Int:
        out_ << *static_cast<int32_t*>(p) << "\n";
        break;
      case FieldKind::Enum:
        // Read through the type's own getter, since the enum's C++ type is not known here.
        out_ << t.enumGet(p) << "\n";
        break;
      case FieldKind::Float:
        out_ << num(*static_cast<float*>(p)) << "\n";
        break;
      case FieldKind::Bool:
        out_ << *static_cast<bool*>(p) << "\n";
        break;
      case FieldKind::String:
        out_ << "'" << *static_cast<std::string*>(p) << "'\n";
        break;
      case FieldKind::Picture:
        out_ << "'" << static_cast<platform::PictureRef*>(p)->name << "'\n";
        break;
      case FieldKind::Sound:
        out_ << "'" << static_cast<platform::SoundRef*>(p)->name << "'\n";
        break;
      case FieldKind::Vec2:
        out_ << v2(*static_cast<platform::Vec2*>(p)) << "\n";
        break;
      case FieldKind::Vec3:
        out_ << v3(*static_cast<platform::Vec3*>(p)) << "\n";
        break;
      case FieldKind::Color: {
        const auto& c = *static_cast<platform::Color*>(p);
        out_ << num(c.r) << "," << num(c.g) << "," << num(c.b) << "," << num(c.a) << "\n";
        break;
      }
      case FieldKind::List: {
        const std::size_t n = t.listSize(p);
        out_ << n << " items\n";
        for (std::size_t i = 0; i < n; ++i) {
          indent(depth + 1);
          live(*t.element, t.listAt(p, i), depth + 1);
        }
        break;
      }
      case FieldKind::Struct: {
        // The address arrives as void*, and a plain cast could not adjust it to the Reflected base
        // that address() needs.
        platform::Reflected* s = t.structAsReflected(p);
        out_ << t.structInfo->name << "\n";
        t.structInfo->forEachField([&](const platform::FieldInfo& f) {
          indent(depth + 1);
          out_ << f.name << " = ";
          live(*f.type, f.address(*s), depth + 1);
        });
        break;
      }
      default:  // records hold no scene references or operations; a record inside prints as its kind
        out_ << "(" << t.name << ")\n";
        break;
    }
  }

  std::ostringstream out_;
  std::map<const platform::Reflected*, int> records_;
};

/// The text of one scene description.
inline std::string dumpScene(const platform::SceneDescription& scene) {
  // A fresh dumper each time, so numbering starts at #0 and two dumps can be compared.
  return SceneDump()(scene);
}

}  // namespace testsupport
