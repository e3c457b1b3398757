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

class CsvParser final : public engine::IUtility {
 public:
  /// Rows in line order, each mapping column name to value.
  std::vector<CsvRow> ParseCSV(std::string_view csv) const;
};

}  // namespace Quillmarch
