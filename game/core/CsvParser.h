#pragma once
// The comma-separated text parser both catalogues are read with. No quoting or
// escaping: every comma separates fields, fields keep their spaces, and a line whose
// field count differs from the header's is skipped without notice.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/arch/Architecture.h"

namespace Quillmarch {

using CsvRow = std::map<std::string, std::string>;

/// A parsed row with the number of the text line it came from (the header is line 1).
struct CsvLine {
  int line = 0;
  CsvRow row;
};

class CsvParser final : public engine::IUtility {
 public:
  /// Rows in line order, each mapping column name to value.
  std::vector<CsvRow> ParseCSV(std::string_view csv) const;
  /// The same rows with their line numbers, so that a catalogue can name the line of a bad value.
  std::vector<CsvLine> ParseCSVLines(std::string_view csv) const;
  /// The header's column names as they stand.
  std::vector<std::string> ParseHeader(std::string_view csv) const;
};

}  // namespace Quillmarch
