/*
 * Maps data-set names to SignalMapDataSet so the signal map functions serve as a ReportData
 * source, and layOutSignalMap builds the lists and lays a template out over them.
 */
#include "reports/signal_map_report.h"

#include <optional>

namespace vesk {
namespace {

// frxUserDataSet1..5; anything else is no data set of this report.
std::optional<SignalMapDataSet> dataSetNamed(std::string_view name) {
  constexpr std::string_view kPrefix = "frxUserDataSet";
  // The name must be the prefix plus exactly one character, so "frxUserDataSet12" is rejected.
  if (name.size() != kPrefix.size() + 1 || name.substr(0, kPrefix.size()) != kPrefix)
    return std::nullopt;
  const char digit = name.back();
  if (digit < '1' || digit > '5') return std::nullopt;
  // The enum values 1 to 5 match the digits: '3' gives Out.
  return static_cast<SignalMapDataSet>(digit - '0');
}

}  // namespace

std::size_t SignalMapReportData::rangeCount(std::string_view dataSet) const {
  const auto set = dataSetNamed(dataSet);
  // An unknown data set has range 0 and is always at its end, so a band on it prints no rows.
  return set ? signalMapRangeCount(lists_, *set) : 0;
}

bool SignalMapReportData::eof(std::string_view dataSet, std::size_t row) const {
  const auto set = dataSetNamed(dataSet);
  return !set || signalMapEof(lists_, *set, row);
}

std::string SignalMapReportData::value(std::string_view dataSet, std::string_view field,
                                       std::size_t row) const {
  const auto set = dataSetNamed(dataSet);
  if (!set) return {};
  // A Blocks field without a value becomes empty text.
  return signalMapValue(lists_, blocks_, info_, *set, field, row).value_or("");
}

LaidOutReport layOutSignalMap(const ReportTemplate& report, const BlockTable& blocks,
                              const ProjectInfo& info) {
  const SignalMapLists lists = buildSignalMapLists(blocks);
  // data keeps references to lists, which lives until layOutReport returns.
  const SignalMapReportData data(lists, blocks, info);
  return layOutReport(report, data);
}

}  // namespace vesk
