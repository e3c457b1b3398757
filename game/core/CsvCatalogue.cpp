/*
 * Turns a catalogue resource into rows and reads typed values out of them. Load checks the header
 * before it parses the rows, so a missing column fails once for the file and not at the first row.
 * Field and Int know only the column when they throw; Build, in the header, catches that error and
 * puts the file and line in front.
 */
#include "game/core/CsvCatalogue.h"

#include <charconv>

#include "engine/io/Resources.h"

namespace Quillmarch {

namespace {

// Falls back to the bare resource path when no file resolves, so an error message can still be
// built.
std::string FileName(const std::string& resourcePath) {
  auto file = engine::Resources::Resolve(resourcePath, {"", ".txt", ".csv", ".json", ".lang"});
  if (!file) return resourcePath;
  return resourcePath + file->extension().string();
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

std::vector<CsvLine> CsvCatalogue::Load(const CsvParser& parser, const std::string& resourcePath,
                                        const std::vector<std::string>& columns) {
  auto text = engine::Resources::LoadText(resourcePath);
  if (!text)
    throw CatalogueError(resourcePath + ": the catalogue was not found under the resource root (" +
                         engine::Resources::Root().string() + ")");
  auto header = parser.ParseHeader(*text);
  for (const auto& c : columns) {
    bool found = false;
    // Names must match exactly, spaces included, because the parser does not trim them.
    for (const auto& h : header) found = found || h == c;
    if (!found) throw CatalogueError(Where(resourcePath, 1) + ": the header has no column \"" + c + "\"");
  }
  return parser.ParseCSVLines(*text);
}

const std::string& CsvCatalogue::Field(const CsvRow& row, const std::string& column) {
  auto it = row.find(column);
  if (it == row.end()) throw CatalogueError::InColumn(column, "the row has no such column");
  return it->second;
}

int CsvCatalogue::Int(const CsvRow& row, const std::string& column) {
  const std::string& text = Field(row, column);
  int value = 0;
  if (!TryParseInt(text, value)) throw CatalogueError::InColumn(column, "\"" + text + "\" is not a whole number");
  return value;
}

bool CsvCatalogue::TryParseInt(std::string_view text, int& out) {
  size_t b = 0, e = text.size();
  while (b < e && IsSpace(text[b])) ++b;
  while (e > b && IsSpace(text[e - 1])) --e;
  std::string_view t = text.substr(b, e - b);
  // from_chars accepts a minus but no plus, so the plus is removed here; without the next check
  // "+-5" would then read as -5.
  if (!t.empty() && t[0] == '+') {
    t.remove_prefix(1);
    if (!t.empty() && t[0] == '-') return false;  // one sign at most
  }
  if (t.empty()) return false;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  // Both tests are needed: "12a" parses as 12 but stops at the letter, and a number too big for
  // int sets ec. After a false return, out may already have been changed, as in the first case.
  return ec == std::errc() && end == t.data() + t.size();
}

std::string CsvCatalogue::Where(const std::string& resourcePath, int line) {
  return FileName(resourcePath) + ", line " + std::to_string(line);
}

}  // namespace Quillmarch
