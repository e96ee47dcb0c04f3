#pragma once
// The content the scenes, templates and records are read from: a folder or a packed archive, reached
// only through its AssetSource. Every name coming from content or the command line resolves only
// inside it: a bare name (scene, template) has no slash, no "..", no NUL; a content-relative path
// ("records/GameConfig.json") has at most one folder level, and in a folder, after resolving links, it
// must still lie under the root.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetSource.h"

namespace platform {

class ContentFolder {
 public:
  /// Most levels of nested arrays and objects a content file may have.
  static constexpr int kMaxDepth = 64;
  /// Largest content file read, in bytes (a scene of thousands of objects stays far below).
  static constexpr std::size_t kMaxFileBytes = 32u * 1024u * 1024u;

  ContentFolder() = default;
  /// A folder on disk, read with plain files; nothing is read until asked.
  explicit ContentFolder(std::string root);
  /// A folder or an archive opened through the engine's Assets.
  explicit ContentFolder(std::shared_ptr<const AssetSource> source) : source_(std::move(source)) {}

  /// The folder's or the archive's path ("" when none is set).
  const std::string& root() const;
  bool empty() const { return source_ == nullptr; }
  const std::shared_ptr<const AssetSource>& source() const { return source_; }

  /// Whether `name` is a bare file name stem (a scene or template name); `why` says what is wrong.
  static bool isBareName(std::string_view name, std::string* why = nullptr);
  /// Whether `relative` is a content-relative file path with at most one folder level.
  static bool isRelativePath(std::string_view relative, std::string* why = nullptr);

  /// A name as it may appear in a message: control characters as \xNN, cut after 80 characters.
  static std::string printable(std::string_view text);

  /// Full path of a content-relative file (in an archive: the name), or false (with the reason) when it
  /// would leave the root.
  bool resolve(std::string_view relative, std::string& fullPath, std::string& why) const;
  /// Whether a content-relative file exists (and resolves inside the root).
  bool exists(std::string_view relative) const;

  /// Reads and parses a JSON file. On failure `error` is one line "RELATIVE: what is wrong": missing
  /// file, malformed JSON (with line and column), nesting deeper than kMaxDepth, too large.
  bool readJson(std::string_view relative, nlohmann::json& out, std::string& error) const;
  /// Reads a whole file (at most kMaxFileBytes); `error` as for readJson.
  bool readBytes(std::string_view relative, std::string& out, std::string& error) const;

  /// Parses JSON text with the depth cap; `error` is "what is wrong" without a file name.
  static bool parseJson(std::string_view text, nlohmann::json& out, std::string& error);

 private:
  std::shared_ptr<const AssetSource> source_;
};

}  // namespace platform
