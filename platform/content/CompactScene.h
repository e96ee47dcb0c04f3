#pragma once
// A scene read and checked once, at build time, and written in a compact binary form the game reads in
// one pass: templates already expanded, component types and fields named once in tables and referred
// to by index, every value in its converted form, every string once in a string table, and the records
// the scene names written where they are first referred to. The pack tool writes one beside each scene
// of the build list ("scenes/Level1.scene" beside "scenes/Level1.json"); the JSON stays the source:
// `validate` and a content folder always read it.
//
//   header  24 bytes: magic "SKSCENE\0", u32 format version, u32 checksum of the body (checksum()), u64 body
//           length
//   body    varints (LEB128; signed ones zigzag), floats as their 4 little-endian bytes:
//     strings   count, then per string: length, bytes
//     types     count, then per type: name (string index)
//     fields    count, then per field: owner type name, field name (string indices)
//     layers    count, then per layer: slot, name: the layer names the scene gave beyond the engine's own
//     scene     name, object count, the pending parts (top object, end, component count, release order),
//               the objects in file order (a transform part only when it is not the default); at a pending
//               part's top object, after its own properties, a byte: 1, then the part's run of bytes (the
//               top object's components and the part's other objects) as its length, its deflated length
//               and a raw deflate stream of it, which a read keeps unread (PendingPart::deferred) and
//               inflates and reads when the part is built, with the scene's tables; 0 for a part that
//               writes a record first, whose objects follow in line.
//
// A form written with another version, or whose body does not match its checksum or this game's
// component types, is refused with one line; nothing of it is used.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/PackWriter.h"
#include "platform/content/SceneDescription.h"
#include "platform/core/Reflect.h"

namespace platform::compact {

inline constexpr std::uint32_t kVersion = 5;
inline constexpr std::size_t kHeaderBytes = 24;

/// The body's checksum: a multiply-rotate hash of its 8-byte words (cheaper than a CRC; the archive's
/// CRC-32 already guards the bytes as stored).
std::uint32_t checksum(std::string_view body);

/// The content name of a scene's compact form: "scenes/NAME.scene".
std::string entryName(std::string_view scene);

/// The field values a record was made from (the writer needs them; the record object holds only the
/// result). nullptr when unknown, which fails the write.
using RecordFields = std::function<const std::vector<FieldAssignment>*(const Reflected*)>;

/// Writes a checked scene. `layers` is the layer table the read resolved names in (Engine::layerNames'
/// form); `defaultLayers` the engine's table before any scene named one. False (with `error`) when a
/// record's values are unknown.
bool write(const SceneDescription& scene, const std::vector<std::string>& layers,
           const std::vector<std::string>& defaultLayers, const RecordFields& records, std::string& out,
           std::string& error);

/// Only the header: the version and length, so a pack of another version is refused when it is opened.
/// False with `error` ("compact scene format version 2 (this game reads 1)", "not a compact scene").
bool checkHeader(std::string_view bytes, std::string& error);

/// Reads a compact scene into `out` (reserved once, filled in one pass). Layer names resolve through
/// `layerIndex` (a name to its slot in the running engine, -1 when all are taken). False with one line
/// in `error` when the form is damaged, of another version or does not match `registry`'s types.
bool read(std::string_view bytes, const TypeRegistry& registry,
          const std::function<int(std::string_view)>& layerIndex, SceneDescription& out, std::string& error);

/// Reads every part of a scene that a compact read left unread (PendingPart::deferred) into the scene's
/// objects, as if the read had taken them all (a check of a whole form, or a comparison with the JSON). False
/// with one line in `error` at the first part that does not read.
bool readUnreadParts(SceneDescription& scene, std::string& error);

/// Reads and checks every scene of the content folder's build list (scenes.json) against `registry`, as
/// the game would, and adds each one's compact form to `files` (the pack tool's step). A folder without a
/// build list adds nothing. False with every fault in `errors` (one line each, as a load reports them).
bool addCompactScenes(const std::string& folder, const TypeRegistry& registry,
                      std::vector<pack::PackFile>& files, std::vector<std::string>& errors);

}  // namespace platform::compact
