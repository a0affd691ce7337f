#pragma once
// The signal map report as the band layout sees it: the five data sets
// frxUserDataSet1..5 over the report lists, the block table and the project
// texts, and the laid-out pages of a template filled with them.
#include <filesystem>

#include "config/configuration_model.h"
#include "reports/report_data.h"
#include "reports/report_layout.h"
#include "reports/signal_map.h"

namespace vesk {

class SignalMapReportData : public ReportData {
 public:
  // All three must outlive this object.
  SignalMapReportData(const SignalMapLists& lists, const BlockTable& blocks,
                      const ProjectInfo& info)
      : lists_(lists), blocks_(blocks), info_(info) {}

  std::size_t rangeCount(std::string_view dataSet) const override;
  bool eof(std::string_view dataSet, std::size_t row) const override;
  std::string value(std::string_view dataSet, std::string_view field,
                    std::size_t row) const override;

 private:
  const SignalMapLists& lists_;
  const BlockTable& blocks_;
  const ProjectInfo& info_;
};

// Builds the lists afresh and lays the template out with them.
LaidOutReport layOutSignalMap(const ReportTemplate& report, const BlockTable& blocks,
                              const ProjectInfo& info);

}  // namespace vesk
