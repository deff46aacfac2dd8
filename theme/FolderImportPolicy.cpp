/*
 * Decides whether a partly failed import is applied and words its failure count, with the plural
 * also for 0.
 */
#include "FolderImportPolicy.h"

namespace Theme {

bool appliesImport(const FolderImport &import, UnusableFiles choice)
{
    return import.failures.empty() || choice == UnusableFiles::ApplyOthers;
}

std::string unusableFilesText(const FolderImport &import)
{
    const size_t count = import.failures.size();
    return std::to_string(count) + (count == 1 ? " file" : " files") + " could not be used";
}

}  // namespace Theme
