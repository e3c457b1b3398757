#pragma once
// A catalogue (game or skin list) that cannot be used. Start-up stops with it, before
// any model has written to the settings store, and the message names the resource, the
// line and the column so that whoever edits the file can find the fault.
#include <stdexcept>
#include <string>

namespace Quillmarch {

class CatalogueError : public std::runtime_error {
 public:
  explicit CatalogueError(const std::string& message) : std::runtime_error(message) {}

  /// A value of one row that cannot be read; the catalogue adds where the row is.
  static CatalogueError InColumn(std::string column, const std::string& problem) {
    CatalogueError e("column \"" + column + "\": " + problem);
    e.m_Column = std::move(column);
    e.m_Problem = problem;
    return e;
  }
  /// The column of a row-level error, empty for a file-level one.
  const std::string& Column() const { return m_Column; }
  const std::string& Problem() const { return m_Problem; }

 private:
  std::string m_Column;
  std::string m_Problem;
};

}  // namespace Quillmarch
