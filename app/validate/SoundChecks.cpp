// Sound-name fields: every sound a scene names is a file of the content's sounds/ folder, every music
// loop (LevelMusic's fields, and any field named ...Music, such as the canvases' resultMusic) one of its
// music/ folder. A misspelt name would only warn while playing.
#include <string>
#include <string_view>

#include "app/validate/Checks.h"
#include "framework/misc/LevelMusic.h"
#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace app::validate {
namespace {

void checkValue(const platform::TypeDesc& t, void* p, const std::string& field, const SceneUnderCheck& scene,
                const platform::SceneObject& o, bool music, const SoundNames& names, Findings& out) {
  switch (t.kind) {
    case platform::FieldKind::Sound: {
      const std::string& name = static_cast<const platform::SoundRef*>(p)->name;
      if (name.empty()) return;  // a silent moment
      const auto& known = music ? names.music : names.sounds;
      if (known.count(name)) return;
      out.add(scene.file, o.path(), field,
              "no " + std::string(music ? "music loop" : "sound") + " named \"" + name + "\"",
              std::string("a file ") + (music ? "music/" : "sounds/") + name +
                  ".wav of the content (tools/gen_sounds.py)");
      return;
    }
    case platform::FieldKind::List: {
      const std::size_t n = t.listSize(p);
      for (std::size_t i = 0; i < n; ++i)
        checkValue(*t.element, t.listAt(p, i), field + "[" + std::to_string(i) + "]", scene, o, music, names,
                   out);
      return;
    }
    case platform::FieldKind::Struct: {
      platform::Reflected* r = t.structAsReflected(p);
      t.structInfo->forEachField([&](const platform::FieldInfo& f) {
        checkValue(*f.type, f.address(*r), field + "." + f.name, scene, o, music, names, out);
      });
      return;
    }
    default:
      return;
  }
}

}  // namespace

void checkSounds(const SceneUnderCheck& scene, const SoundNames& names, Findings& out) {
  for (platform::SceneObject* o : scene.objects) {
    for (std::size_t i = 0; i < o->componentCount(); ++i) {
      platform::Component* c = o->componentAt(i);
      const bool musicComponent = dynamic_cast<Reusable::Misc::LevelMusic*>(c) != nullptr;
      c->type().forEachField([&](const platform::FieldInfo& f) {
        const std::string_view name = f.name;
        const bool music = musicComponent || (name.size() > 5 && name.substr(name.size() - 5) == "Music");
        checkValue(*f.type, f.address(*c), c->type().name + "." + f.name, scene, *o, music, names, out);
      });
    }
  }
}

}  // namespace app::validate
