#pragma once
// The one rule for file names read from a folder configuration (the JSON written by a folder export): they name
// files inside the configuration's folder, never anything else on the system.

#include <filesystem>
#include <string>

// Resolves `name` against `folder` (empty for the working directory), following symbolic links, and returns the
// path it leads to. Subfolders and ".." that stays inside the folder are fine.
// Throws std::invalid_argument "file name '<name>' must be relative and stay inside the configuration's folder"
// when `name` is absolute, holds a NUL character, or leads out of the folder by ".." or through a symbolic link.
// Callers put their own prefix in front of the message.
std::filesystem::path resolveConfigPath(const std::filesystem::path &folder, const std::string &name);
