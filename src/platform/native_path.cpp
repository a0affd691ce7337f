/*
 * Converts file names between QString and std::filesystem::path. Windows uses the UTF-16 text
 * unchanged; elsewhere the conversion goes through Qt's file-name encoding, so each function
 * reverses the other.
 */
#include "platform/native_path.h"

#include <QFile>

namespace vesk {

std::filesystem::path toNativePath(const QString& file) {
#ifdef _WIN32
  return std::filesystem::path(file.toStdWString());
#else
  return std::filesystem::path(QFile::encodeName(file).toStdString());
#endif
}

QString fromNativePath(const std::filesystem::path& path) {
#ifdef _WIN32
  return QString::fromStdWString(path.native());
#else
  return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

}  // namespace vesk
