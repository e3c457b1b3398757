/*
 * Splits text into lines and lines into fields, then pairs the fields with the header's names.
 * ParseCSVLines does the work, ParseCSV drops its line numbers, and ParseHeader reads the first
 * line alone. The split pieces are views into the caller's text; the results copy them into
 * strings and so may outlive it.
 */
#include "game/core/CsvParser.h"

namespace Quillmarch {

namespace {

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;  // "\r\n" is one break
      start = i + 1;
    }
  }
  // The rest is added even when empty, so there is at least one line and lines[0] exists for empty
  // text too.
  lines.push_back(text.substr(start));
  return lines;
}

std::vector<std::string_view> SplitCommas(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  // Runs one step past the end to close the last field: "a,,b" gives three fields, and "a," gives
  // "a" and an empty one.
  for (size_t i = 0; i <= line.size(); ++i)
    if (i == line.size() || line[i] == ',') {
      fields.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  return fields;
}

bool IsBlank(std::string_view line) {
  for (char c : line)
    if (c != ' ' && c != '\t' && c != '\v' && c != '\f') return false;
  return true;
}

}  // namespace

std::vector<CsvRow> CsvParser::ParseCSV(std::string_view csv) const {
  std::vector<CsvRow> rows;
  for (auto& l : ParseCSVLines(csv)) rows.push_back(std::move(l.row));
  return rows;
}

std::vector<CsvLine> CsvParser::ParseCSVLines(std::string_view csv) const {
  std::vector<CsvLine> rows;
  auto lines = SplitLines(csv);
  if (lines.empty()) return rows;
  auto header = SplitCommas(lines[0]);
  for (size_t i = 1; i < lines.size(); ++i) {
    // A blank line still splits into one field, so under a one-column header it would otherwise
    // become a row.
    if (IsBlank(lines[i])) continue;
    auto fields = SplitCommas(lines[i]);
    if (fields.size() != header.size()) continue;
    CsvLine out;
    out.line = static_cast<int>(i) + 1;
    for (size_t k = 0; k < header.size(); ++k) out.row[std::string(header[k])] = std::string(fields[k]);  // later duplicate wins
    rows.push_back(std::move(out));
  }
  return rows;
}

std::vector<std::string> CsvParser::ParseHeader(std::string_view csv) const {
  std::vector<std::string> names;
  auto lines = SplitLines(csv);
  for (auto f : SplitCommas(lines[0])) names.emplace_back(f);
  return names;
}

}  // namespace Quillmarch
