#pragma once
// File names between Qt and the standard library. On Windows a path is made
// from the UTF-16 name itself: the MinGW standard library reads a narrow
// string byte by byte, so a Cyrillic name given as UTF-8 would name another
// file. Elsewhere the path holds the file system's own bytes.
#include <QString>
#include <filesystem>

namespace vesk {

std::filesystem::path toNativePath(const QString& file);
QString fromNativePath(const std::filesystem::path& path);

}  // namespace vesk
