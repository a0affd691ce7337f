// The hardware description file is data that comes with the device: any
// bytes in it must give answers or messages, never a crash. Each input is
// written to a real file and read through a fresh reader.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "catalogue/catalogue.h"
#include "common/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("vesk_fuzz_catalogue_" + std::to_string(getpid()) + ".xml");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  vesk::SilentMessages messages;
  vesk::Catalogue catalogue(file, messages);
  const int code = size > 0 ? data[0] : 1;
  vesk::sDDFdevice device;
  vesk::sDDFError error;
  for (int c : {code, 1, 7, 12, 76}) {
    if (catalogue.FindDevice(c, device) == 1) {
      (void)catalogue.ListDeviceParameters(c);
      for (int k = -1; k <= 8; ++k) {
        (void)catalogue.ListSignalParameters(c, false, k);
        (void)catalogue.ListSignalParameters(c, true, k);
      }
    }
  }
  (void)catalogue.FindError("0x0101", error);
  (void)catalogue.FindError(std::string(reinterpret_cast<const char*>(data), size < 8 ? size : 8), error);
  return 0;
}
