#pragma once
// Where a picture is exported: the same safe file name in the editor and the command-line tool.

#include "EifImageBase.h"
#include "PictureMap.h"
#include "Progress.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>

class AtomicWriteBatch;

namespace Theme {

// The relative path of a picture's export file: the member name split at '/' and '\', without root and drive
// parts ("C:") and without every empty, "." and ".." component; the extension of the last component is replaced by
// `extension` (e.g. ".bmp" or ".png"). When nothing remains: "picture_<index><extension>".
// Examples: "needles/needle_03.eif" -> "needles/needle_03.bmp"; "../../etc/x.eif" -> "etc/x.bmp";
// "/abs/x" -> "abs/x.bmp"; ".." -> "picture_7.bmp". Never throws except std::bad_alloc.
std::filesystem::path exportRelativePath(const std::string &name, int index, const std::string &extension);

// Which picture owns each export file. Member names that differ only in their extension (or in parts that
// exportRelativePath drops) share one export file, and an export of all pictures in ascending index order leaves
// the picture with the highest index in it: that picture is the owner. Returns exportRelativePath(record.name,
// record.index, extension) -> owner's index for every record of `pictures`; the same pictures share a file whatever
// the extension. Never throws except std::bad_alloc.
std::map<std::filesystem::path, int> exportFileOwners(const PictureMap &pictures, const std::string &extension);

// Walks `pictures` in ascending index order, as the folder workflows do: `progress` (i, N) and the name of picture i
// before it, then `visit(record, relative, owner)` with the picture's exportRelativePath for `extension` and whether
// the picture owns that file (exportFileOwners). Exceptions of `progress` and `visit` propagate and end the walk.
using ExportFileVisitor =
    std::function<void(const PictureRecord &record, const std::filesystem::path &relative, bool owner)>;
void walkExportFiles(const PictureMap &pictures, const std::string &extension, const ProgressFn &progress,
                     const ExportFileVisitor &visit);

// Throws std::runtime_error "Can't write file <folder/relative> through the symbolic link <link>" when an entry of
// `relative` below `folder` (the file or one of its subfolders) is a symbolic link, wherever it leads; `folder` itself
// may be one. The exports write through the shared atomic writer, which follows a link at its target on purpose (for
// a user's own saves); inside an export folder a link could lead anywhere, so none is written through.
void refuseSymbolicLinks(const std::filesystem::path &folder, const std::filesystem::path &relative);

// `folder` / exportRelativePath(record.name, record.index, extension), with the subfolders it needs created below
// `folder`. Nothing is written through a symbolic link below `folder` (`folder` itself may be one): a link standing
// for the file or for one of its subfolders, wherever it leads, is refused before anything is created.
// Throws std::runtime_error "Can't write file <path> through the symbolic link <link>" for such a link, and
// std::filesystem::filesystem_error when a subfolder cannot be created.
std::filesystem::path exportPathFor(const PictureRecord &record, const std::filesystem::path &folder,
                                    const std::string &extension);

// Writes `picture`, the record's decoded picture (PictureMap::picture), to exportPathFor(record, folder, extension)
// with writePictureFile (PNG for ".png" in any case, otherwise BMP), replacing the file atomically. With a `batch` the
// file is made durable by the batch's sync, else by a sync of its own. Returns the path written. Throws the codec's
// errors, std::runtime_error "Can't write file <path>: <the system's reason>" and those of exportPathFor.
std::filesystem::path exportPicture(const PictureRecord &record, const EIF::EifImageBase &picture,
                                    const std::filesystem::path &folder, const std::string &extension,
                                    AtomicWriteBatch *batch = nullptr);

}  // namespace Theme
