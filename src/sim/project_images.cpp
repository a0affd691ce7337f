/*
 * Reads a project file as two back-to-back slices, up to 32768 configuration bytes and then up to
 * 131072 logic bytes, each cut down to what the stream actually delivered.
 */
#include "sim/project_images.h"

#include <fstream>
#include <stdexcept>

namespace vesk::sim {
namespace {

std::vector<std::uint8_t> readUpTo(std::ifstream& in, std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

}  // namespace

ProjectImages readProjectImages(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open project file " + file.string());
  ProjectImages images;
  images.configuration = readUpTo(in, 32768);
  // A short first slice sets eofbit and failbit, so the logic image stays empty; only badbit
  // counts as a read error.
  if (in) images.logic = readUpTo(in, 131072);
  if (in.bad()) throw std::runtime_error("cannot read project file " + file.string());
  return images;
}

}  // namespace vesk::sim
