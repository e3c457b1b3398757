#include "engine/io/Resources.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>
#include <system_error>

#include "engine/io/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct RootState {
  std::optional<fs::path> Root;  // empty until first asked, then cached
};

RootState& State() {
  static RootState state;
  return state;
}

constexpr std::array<std::string_view, 4> kTextExtensions = {".txt", ".csv", ".json", ".lang"};
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

fs::path DefaultRoot() {
  if (const char* fromEnvironment = std::getenv("QM_ASSETS"); fromEnvironment != nullptr && *fromEnvironment != '\0') {
    return fromEnvironment;
  }
  // A game installed under a prefix P runs as P/bin/quillmarch with its assets in
  // P/share/quillmarch; a bundle carries them beside the binary; a build tree has the
  // binary one folder down from where they might be copied.
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    const fs::path bin = executable.parent_path();
    for (const fs::path& folder : {bin / "assets", bin.parent_path() / "assets", bin.parent_path() / "share" / "quillmarch"}) {
      if (fs::is_directory(folder, error)) return folder;
    }
  }
  return fs::path(QM_SOURCE_DIR) / "assets";
}

// Control bytes (a NUL above all) would garble the log line that names the path.
std::string Printable(std::string_view path) {
  std::string printable;
  for (const char c : path) {
    if (static_cast<unsigned char>(c) < 0x20) {
      printable += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
    } else {
      printable += c;
    }
  }
  return printable;
}

// The lexical checks give a clear reason for the usual mistakes; the canonical check in
// Resolve is what actually keeps symlinks from leading out.
std::optional<std::string_view> LexicalRefusal(std::string_view path) {
  if (path.empty()) return "the path is empty";
  if (path.find('\0') != std::string_view::npos) return "it contains a NUL byte";
  if (path.find('\\') != std::string_view::npos) return "it contains a backslash (separate folders with '/')";
  if (path.front() == '/' || fs::path(path).has_root_name()) return "it is absolute (resource paths are relative to the root)";
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (path.substr(start, end - start) == "..") return "'..' is not allowed in resource paths";
    start = end + 1;
  }
  return std::nullopt;
}

bool IsInside(const fs::path& canonicalFile, const fs::path& canonicalRoot) {
  // Component-wise, so that "/game/assets2" is not taken to be inside "/game/assets".
  return std::mismatch(canonicalRoot.begin(), canonicalRoot.end(), canonicalFile.begin(), canonicalFile.end()).first ==
         canonicalRoot.end();
}

std::string WithExtension(std::string_view path, std::string_view extension) {
  std::string name(path);
  if (!extension.empty() && extension.front() != '.') name += '.';
  name += extension;
  return name;
}

bool HasTextExtension(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view fileName = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return false;
  return std::find(kTextExtensions.begin(), kTextExtensions.end(), fileName.substr(dot)) != kTextExtensions.end();
}

std::optional<std::string> ReadFile(const fs::path& file, std::string_view path) {
  std::ifstream stream(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  if (stream.bad() || !stream.is_open()) {
    Log::Warning("Resources: cannot read '{}' ({})", Printable(path), file.string());
    return std::nullopt;
  }
  if (text.starts_with(kUtf8Bom)) text.erase(0, kUtf8Bom.size());
  return text;
}

std::optional<fs::path> ResolveAny(std::string_view path, std::span<const std::string_view> extensions) {
  if (const std::optional<std::string_view> reason = LexicalRefusal(path)) {
    Log::Warning("Resources: refused '{}': {}", Printable(path), *reason);
    return std::nullopt;
  }
  const fs::path& root = Resources::Root();
  std::error_code error;
  const fs::path canonicalRoot = fs::canonical(root, error);
  if (error) return std::nullopt;  // no root folder, so nothing to find

  for (const std::string_view extension : extensions) {
    const fs::path candidate = root / WithExtension(path, extension);
    const fs::path target = fs::canonical(candidate, error);
    if (error) continue;  // absent, or a dangling link
    if (!IsInside(target, canonicalRoot)) {
      Log::Warning("Resources: refused '{}': it leads outside the resource root '{}'", Printable(path), root.string());
      return std::nullopt;
    }
    if (fs::is_regular_file(target, error)) return candidate;
  }
  return std::nullopt;
}

}  // namespace

const fs::path& Resources::Root() {
  RootState& state = State();
  if (!state.Root) state.Root = DefaultRoot();
  return *state.Root;
}

void Resources::SetRoot(const fs::path& root) {
  State().Root = root;
}

void Resources::Reset() { State() = RootState{}; }

std::optional<fs::path> Resources::Resolve(std::string_view path, std::initializer_list<std::string_view> extensions) {
  return ResolveAny(path, std::span(extensions.begin(), extensions.size()));
}

bool Resources::Exists(std::string_view path, std::initializer_list<std::string_view> extensions) {
  return Resolve(path, extensions).has_value();
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  constexpr std::array<std::string_view, 1> asGiven = {""};
  const std::optional<fs::path> file = HasTextExtension(path) ? ResolveAny(path, asGiven) : ResolveAny(path, kTextExtensions);
  if (!file) return std::nullopt;
  return ReadFile(*file, path);
}

}  // namespace engine
