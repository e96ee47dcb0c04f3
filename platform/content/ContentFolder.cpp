/*
 * Checks the paths that content may name, reads files through an AssetSource and parses JSON under
 * limits on size, nesting and repeated keys. A JSON read goes from readJson to readBytes to
 * resolve, which applies isRelativePath and, through it, isBareName; the source is asked for bytes
 * after that, and parseJson feeds the parser's events to DocumentBuilder. The state of a folder is
 * its shared source, null when no content is set; resolve catches that null, so readBytes and
 * exists call it before touching the source. Failures come back as false plus a text, and nothing
 * is logged here.
 */
#include "platform/content/ContentFolder.h"

#include <vector>

#include "platform/assets/FolderAssets.h"
#include "platform/core/Log.h"

namespace platform {

// The tests stop at the first failure, so `why` holds one reason and stays untouched on success.
// "Door_2" passes; "a..b", ".hidden" and "C:x" are refused. The empty test has to come first
// because front() on an empty view is undefined.
bool ContentFolder::isBareName(std::string_view name, std::string* why) {
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (name.empty()) return fail("empty name");
  if (name.size() > 128) return fail("name longer than 128 characters");
  for (char c : name) {
    if (c == '\0') return fail("name contains a NUL character");
    if (c == '/' || c == '\\') return fail("name contains a slash (expected a bare name)");
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there,
    // count as below 0x20 and get accented names refused.
    if (static_cast<unsigned char>(c) < 0x20) return fail("name contains a control character");
    if (c == ':') return fail("name contains a colon");
  }
  if (name.find("..") != std::string_view::npos) return fail("name contains '..'");
  if (name.front() == '.') return fail("name starts with '.'");
  return true;
}

std::string ContentFolder::printable(std::string_view text) {
  return log::printable(text, 80);
}

// Splits at the single allowed slash and holds both halves to the bare-name rule.
// "records/GameConfig.json" gives slash = 7, folder "records" and file "GameConfig.json"; "a/b/c"
// has a second slash and is refused; "records/" leaves an empty file part and reports "file empty
// name".
bool ContentFolder::isRelativePath(std::string_view relative, std::string* why) {
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (relative.empty()) return fail("empty path");
  if (relative.front() == '/' || relative.front() == '\\')
    return fail("absolute path (expected a path inside the content folder)");
  if (relative.find('\\') != std::string_view::npos) return fail("path contains a backslash");
  if (relative.find('\0') != std::string_view::npos) return fail("path contains a NUL character");
  if (relative.find("..") != std::string_view::npos) return fail("path contains '..'");
  std::size_t slash = relative.find('/');
  if (slash != std::string_view::npos && relative.find('/', slash + 1) != std::string_view::npos)
    return fail("path has more than one folder level");
  std::string inner;
  if (slash != std::string_view::npos && !isBareName(relative.substr(0, slash), &inner)) {
    if (why) *why = "folder " + inner;
    return false;
  }
  std::string_view file = slash == std::string_view::npos ? relative : relative.substr(slash + 1);
  if (!isBareName(file, &inner)) {
    if (why) *why = "file " + inner;
    return false;
  }
  return true;
}

ContentFolder::ContentFolder(std::string root) {
  // An empty root leaves source_ null, so empty() is true and resolve refuses each path, instead
  // of treating "" as the current directory.
  if (!root.empty()) source_ = std::make_shared<FolderAssets>(std::move(root));
}

const std::string& ContentFolder::root() const {
  // The function returns a reference, so the "nothing set" answer needs an object that outlives
  // the call.
  static const std::string none;
  return source_ ? source_->origin() : none;
}

bool ContentFolder::resolve(std::string_view relative, std::string& fullPath, std::string& why) const {
  if (!source_) {
    why = "no content folder is set";
    return false;
  }
  if (!isRelativePath(relative, &why)) return false;
  // The textual check above applies to both kinds of source. A folder on disk needs a second one,
  // because a link inside it can lead out of the root although its name looks harmless.
  if (const auto* folder = dynamic_cast<const FolderAssets*>(source_.get()))
    return folder->resolve(relative, fullPath, why);
  fullPath = std::string(relative);  // an archive holds nothing but its own entries
  return true;
}

bool ContentFolder::exists(std::string_view relative) const {
  std::string full, why;
  return resolve(relative, full, why) && source_->exists(relative);
}

namespace {

// Builds the document from the parser's events, in one pass and in time linear in the file: it refuses
// containers nested deeper than the cap (the parser keeps its own stack, so a deep file cannot overflow
// ours) and a key given twice in one object, which a plain parse would quietly let the last one win.
class DocumentBuilder {
 public:
  using json = nlohmann::json;
  // The root is filled in place and must outlive the builder. Each event handler returns true to
  // let the parser go on and false to stop it.
  DocumentBuilder(json& root, int maxDepth) : root_(root), maxDepth_(maxDepth) {}

  bool null() { return put(json(nullptr)); }
  bool boolean(bool v) { return put(json(v)); }
  bool number_integer(json::number_integer_t v) { return put(json(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return put(json(v)); }
  bool number_float(json::number_float_t v, const json::string_t&) { return put(json(v)); }
  bool string(json::string_t& v) { return put(json(std::move(v))); }
  // JSON text has no binary values, but the parser's handler interface requires this method.
  bool binary(json::binary_t& v) { return put(json::binary(std::move(v))); }
  bool start_object(std::size_t) { return open(json::object()); }
  bool start_array(std::size_t) { return open(json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(json::string_t& k) {
    json& obj = *stack_.back();
    if (obj.contains(k)) {
      problem_ = "key \"" + ContentFolder::printable(k) + "\" given twice in one object";
      return false;
    }
    // Creates the member as null and remembers its address; the value event that follows fills it
    // through slot().
    key_ = &obj[k];
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." -> drop the bracket tag
    if (auto p = what.find("] "); what.rfind("[json.exception", 0) == 0 && p != std::string::npos)
      what = what.substr(p + 2);
    problem_ = what;
    return false;
  }
  const std::string& problem() const { return problem_; }

 private:
  // Where the next value goes: the root, the slot of the last key, or the end of an array.
  json* slot() {
    if (stack_.empty()) return &root_;
    json& top = *stack_.back();
    if (top.is_array()) {
      // Growing an array may move its elements, yet the pointers in stack_ stay good: an array
      // grows only while it is the innermost open container, when no pointer to one of its
      // elements is on the stack.
      top.push_back(nullptr);
      return &top.back();
    }
    json* k = key_;
    key_ = nullptr;
    return k;
  }
  bool put(json&& v) {
    json* s = slot();
    if (!s) return false;
    *s = std::move(v);
    return true;
  }
  bool open(json&& container) {
    // The size is tested before pushing, so with a cap of 64 the 64th level opens at size 63 and
    // the 65th is refused. Plain values inside the deepest level don't count.
    if (static_cast<int>(stack_.size()) >= maxDepth_) {
      problem_ = "nested deeper than " + std::to_string(maxDepth_) + " levels";
      return false;
    }
    json* s = slot();
    if (!s) return false;
    *s = std::move(container);
    stack_.push_back(s);
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }

  json& root_;
  int maxDepth_;
  std::vector<json*> stack_;
  json* key_ = nullptr;
  std::string problem_;
};

}  // namespace

bool ContentFolder::parseJson(std::string_view text, nlohmann::json& out, std::string& error) {
  out = nullptr;
  DocumentBuilder builder(out, kMaxDepth);
  bool ok = false;
  try {
    // The two flags make the parser refuse text after the document and refuse comments.
    ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                                   true, false);
  } catch (const nlohmann::json::exception& e) {  // numbers too large for a double
    std::string what = e.what();
    if (auto p = what.find("] "); what.rfind("[json.exception", 0) == 0 && p != std::string::npos)
      what = what.substr(p + 2);
    error = "malformed JSON: " + what;
    out = nullptr;
    return false;
  }
  if (!ok) {
    error = "malformed JSON: " +
            (builder.problem().empty() ? std::string("cannot be parsed") : builder.problem());
    // The builder writes straight into `out`, so a failed parse would otherwise leave half a
    // document there.
    out = nullptr;
    return false;
  }
  return true;
}

bool ContentFolder::readBytes(std::string_view relative, std::string& out, std::string& error) const {
  std::string full, why;
  if (!resolve(relative, full, why)) {
    error = std::string(relative) + ": refused path: " + why;
    return false;
  }
  // The source gets the relative path, not `full`; resolve is called for its checks and its
  // reason.
  if (!source_->read(relative, out, kMaxFileBytes, why)) {
    error = std::string(relative) + ": " + why;
    return false;
  }
  return true;
}

bool ContentFolder::readJson(std::string_view relative, nlohmann::json& out, std::string& error) const {
  std::string text, why;
  if (!readBytes(relative, text, error)) return false;
  if (!parseJson(text, out, why)) {
    // parseJson knows no file name, so it is added here; errors from readBytes already carry it.
    error = std::string(relative) + ": " + why;
    return false;
  }
  return true;
}

}  // namespace platform
