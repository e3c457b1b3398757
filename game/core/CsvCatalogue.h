#pragma once
// Reading a catalogue resource with the CSV grammar, with the checks the grammar itself
// does not make: the resource exists, the header has every column the rows need, and
// each value that must be a number is one. Any fault is a CatalogueError naming the
// resource file, the line and the column.
#include <string>
#include <vector>

#include "game/core/CatalogueError.h"
#include "game/core/CsvParser.h"

namespace Quillmarch {

class CsvCatalogue {
 public:
  /// Loads and parses `resourcePath` ("GameConfig/Skins"); throws when it is missing or
  /// its header lacks one of `columns`.
  static std::vector<CsvLine> Load(const CsvParser& parser, const std::string& resourcePath,
                                   const std::vector<std::string>& columns);

  /// One item per row, in order; a CatalogueError::InColumn thrown by `make` comes out
  /// with the file and line in front.
  template <class T, class F>
  static std::vector<T> Build(const std::string& resourcePath, const std::vector<CsvLine>& lines, F&& make) {
    std::vector<T> items;
    items.reserve(lines.size());
    for (const auto& l : lines) {
      try {
        items.push_back(make(l.row));
      } catch (const CatalogueError& e) {
        throw CatalogueError(Where(resourcePath, l.line) + ": " + e.what());
      }
    }
    return items;
  }

  /// The value of `column`; throws CatalogueError::InColumn when the row has none.
  static const std::string& Field(const CsvRow& row, const std::string& column);
  /// A decimal integer, surrounding white space and a leading sign allowed (" -1", "+20 ").
  static int Int(const CsvRow& row, const std::string& column);
  /// The same rule on a bare text; false when it is not a whole number in range.
  static bool TryParseInt(std::string_view text, int& out);

  /// "GameConfig/Skins.csv, line 4": the resource with its file extension.
  static std::string Where(const std::string& resourcePath, int line);
};

}  // namespace Quillmarch
