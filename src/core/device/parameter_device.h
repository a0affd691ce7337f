#pragma once
// The four device commands the parameter table reads and writes with. The
// window and the command-line tool hand it the link (LinkParameterDevice);
// tests can hand it a device kept in memory.
#include <cstdint>

#include "common/result.h"
#include "link/link.h"

namespace vesk {

class ParameterDevice {
 public:
  virtual ~ParameterDevice() = default;
  virtual ResultCode readUnitSetting(std::uint8_t number, FrameData& destination) = 0;
  virtual ResultCode writeUnitSetting(std::uint8_t number, const FrameData& source) = 0;
  virtual ResultCode readNodeObject(std::uint8_t address, std::uint16_t index,
                                    std::uint8_t subindex, std::uint8_t count,
                                    FrameData& destination) = 0;
  virtual ResultCode writeNodeObject(std::uint8_t address, std::uint16_t index,
                                     std::uint8_t subindex, std::uint8_t count,
                                     const FrameData& source) = 0;
};

class LinkParameterDevice final : public ParameterDevice {
 public:
  explicit LinkParameterDevice(TSprintM& link) : link_(link) {}
  ResultCode readUnitSetting(std::uint8_t n, FrameData& d) override {
    return link_.ReadUnitSetting(n, d);
  }
  ResultCode writeUnitSetting(std::uint8_t n, const FrameData& s) override {
    return link_.WriteUnitSetting(n, s);
  }
  ResultCode readNodeObject(std::uint8_t a, std::uint16_t i, std::uint8_t s, std::uint8_t c,
                            FrameData& d) override {
    return link_.ReadNodeObject(a, i, s, c, d);
  }
  ResultCode writeNodeObject(std::uint8_t a, std::uint16_t i, std::uint8_t s, std::uint8_t c,
                             const FrameData& src) override {
    return link_.WriteNodeObject(a, i, s, c, src);
  }

 private:
  TSprintM& link_;
};

}  // namespace vesk
