#pragma once
// One picture that a folder workflow (export of all pictures, import of edited ones) could not handle, kept with
// its cause so that the workflow can go on with the others and report every failure at the end.

#include <filesystem>
#include <string>

namespace Theme {

struct PictureFailure {
    int index = 0;               // the picture's index
    std::string name;            // its member name, raw bytes as stored
    std::filesystem::path file;  // the file that was to be written or was read
    std::string message;         // what() of the cause, e.g. "Can't write file <path>"
};

}  // namespace Theme
