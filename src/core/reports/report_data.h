#pragma once
// What a band report asks of its data: named data sets with named fields,
// whose values are computed on request, and an end-of-data test per row.
#include <cstddef>
#include <string>
#include <string_view>

namespace vesk {

class ReportData {
 public:
  virtual ~ReportData() = default;
  // Rows offered before the end-of-data test is asked (the row-count range).
  virtual std::size_t rangeCount(std::string_view dataSet) const = 0;
  virtual bool eof(std::string_view dataSet, std::size_t row) const = 0;
  // Text of `field` in `row`; empty for what the data set does not give.
  virtual std::string value(std::string_view dataSet, std::string_view field,
                            std::size_t row) const = 0;
};

}  // namespace vesk
