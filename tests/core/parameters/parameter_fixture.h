/*
 * Gives the parameter tests a catalogue of one device type and a device double whose values live
 * in maps. The catalogue text is written to a temporary file for a Catalogue to load. MemoryDevice
 * answers unit-setting and node-object reads from its maps. Afterwards the tests inspect writes,
 * objectReads and the maps. failWrites and loseWrites let a test make writes fail, or be
 * acknowledged without changing anything.
 */
#pragma once
// A hardware description file written for the test, and a device that keeps
// its settings and module objects in memory and records every write.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "catalogue/catalogue.h"
#include "device/parameter_device.h"

namespace vesk::test {

// Device code 64 holds the access kinds and value types the tests use. It includes one parameter
// with an empty num, read-only ones, and one per-input parameter under input number 2 at object
// 8211 subindex 2.
inline const char* kTestCatalogue = R"(<?xml version="1.0" encoding="utf-8"?>
<devices>
  <device code="64" InCount="4" OutCount="0" NIDsUsed="4" name_ru="ВОД-4" name_eng="FOS-4">
    <Parameter acc_type="CU_INT_SET" rw_def="RW" num="10" name_ru="Выдержка" type="UNSIGNED16" min_val="1" max_val="20000" decription="мс" Index="" SubIndex=""/>
    <Parameter acc_type="CAN_ACCESS" rw_def="RW" num="1" name_ru="Режим" type="ONOFF" min_val="" max_val="" decription="режим" Index="8210" SubIndex="1"/>
    <Parameter acc_type="CAN_ACCESS" rw_def="R" num="2" name_ru="Версия" type="UNSIGNED16" min_val="" max_val="" decription="" Index="4096" SubIndex="0"/>
    <Parameter acc_type="CU_INT_SET" rw_def="RW" num="" name_ru="Без номера" type="UNSIGNED8" min_val="0" max_val="99" decription="" Index="" SubIndex=""/>
    <Parameter acc_type="CU_INT_SET" rw_def="RW" num="11" name_ru="Инверсия" type="ONOFFINV" min_val="" max_val="" decription="" Index="" SubIndex=""/>
    <Parameter acc_type="CU_INT_SET" rw_def="R" num="12" name_ru="Имя" type="STRING" min_val="" max_val="" decription="" Index="" SubIndex=""/>
    <Parameter acc_type="LIST" rw_def="R" num="" name_ru="Список" type="" min_val="" max_val="" decription="" Index="" SubIndex=""/>
    <input number="2">
      <Parameter acc_type="CAN_ACCESS" rw_def="RW" num="1" name_ru="Порог" type="UNSIGNED8" min_val="0" max_val="100" decription="" Index="8211" SubIndex="2"/>
    </input>
  </device>
</devices>
)";

// Each tag gets its own directory, so tests with different tags never share the file; an existing
// file there is overwritten.
inline std::filesystem::path writeTestCatalogue(const std::string& tag) {
  const auto dir = std::filesystem::temp_directory_path() / ("vesk-params-" + tag);
  std::filesystem::create_directories(dir);
  const auto path = dir / "zelvo_devs.xml";
  std::ofstream(path) << kTestCatalogue;
  return path;
}

class MemoryDevice : public ParameterDevice {
 public:
  using ObjectKey = std::tuple<int, int, int>;  // address, index, subindex
  struct Write {
    bool setting;
    int address, index, subindex, count;
    FrameData data;
  };
  // A setting number that was never stored returns kFailure and leaves d as it was.
  ResultCode readUnitSetting(std::uint8_t n, FrameData& d) override {
    const auto it = settings.find(n);
    if (it == settings.end()) return kFailure;
    d = it->second;
    return kSuccess;
  }
  // The write is logged before failWrites is checked, so failed and lost writes still appear in
  // writes. Address 127 with zero subindex and count marks a setting write, and failWrites takes
  // precedence over loseWrites.
  ResultCode writeUnitSetting(std::uint8_t n, const FrameData& s) override {
    writes.push_back({true, 127, n, 0, 0, s});
    if (failWrites) return kFailure;
    if (!loseWrites) settings[n] = s;
    return kSuccess;
  }
  ResultCode readNodeObject(std::uint8_t a, std::uint16_t i, std::uint8_t s, std::uint8_t,
                            FrameData& d) override {
    // Counted before the lookup, so misses are counted too.
    ++objectReads;
    const auto it = objects.find({a, i, s});
    if (it == objects.end()) return kFailure;
    d = it->second;
    return kSuccess;
  }
  ResultCode writeNodeObject(std::uint8_t a, std::uint16_t i, std::uint8_t s, std::uint8_t c,
                             const FrameData& src) override {
    writes.push_back({false, a, i, s, c, src});
    if (failWrites) return kFailure;
    if (!loseWrites) objects[{a, i, s}] = src;
    return kSuccess;
  }
  std::map<int, FrameData> settings;
  std::map<ObjectKey, FrameData> objects;
  std::vector<Write> writes;
  int objectReads = 0;
  bool failWrites = false;
  bool loseWrites = false;  // acknowledged, but the old value stays
};

}  // namespace vesk::test
