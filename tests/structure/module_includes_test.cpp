// The backend's modules (the folders of src/) depend one way: read from the
// `#include "module/..."` lines of every source file. The programs' entry
// files build everything, hosts included, so they count as no module.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tamber {
namespace {

namespace fs = std::filesystem;

struct Include {
  std::string file;  // relative to src/
  std::string module;
  std::string target_module;
};

bool is_program_entry(const fs::path& file) {
  const std::string name = file.filename().string();
  return name == "main.cpp" || name.ends_with("_main.cpp");
}

// Every include of another module by a file of a module.
std::vector<Include> module_includes() {
  const fs::path src = fs::path(TAMBER_SOURCE_DIR) / "src";
  std::set<std::string> modules;
  for (const auto& entry : fs::directory_iterator(src)) {
    if (entry.is_directory()) modules.insert(entry.path().filename().string());
  }
  std::vector<Include> out;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) continue;
    if (is_program_entry(path)) continue;
    const std::string file = fs::relative(path, src).generic_string();
    const std::string module = file.substr(0, file.find('/'));
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
      constexpr std::string_view kPrefix = "#include \"";
      if (!line.starts_with(kPrefix)) continue;
      const std::string target = line.substr(kPrefix.size(), line.find('/') - kPrefix.size());
      if (modules.contains(target) && target != module) out.push_back({file, module, target});
    }
  }
  return out;
}

TEST(ModuleIncludes, OnlyTheHostsIncludeTheHosts) {
  for (const Include& include : module_includes()) {
    EXPECT_NE(include.target_module, "host") << include.file;
  }
}

TEST(ModuleIncludes, TheStoreIncludesNothingOfThePlatform) {
  for (const Include& include : module_includes()) {
    if (include.module == "store") {
      EXPECT_NE(include.target_module, "platform") << include.file;
    }
  }
}

TEST(ModuleIncludes, NoModuleReachesBackToItself) {
  std::map<std::string, std::map<std::string, std::string>> edges;  // module -> target -> one file
  for (const Include& include : module_includes()) edges[include.module].emplace(include.target_module, include.file);

  // Depth-first; a module met again while still on the path closes a cycle.
  std::map<std::string, int> state;  // 1 on the path, 2 done
  std::vector<std::string> path;
  std::vector<std::string> cycles;
  const std::function<void(const std::string&)> visit = [&](const std::string& module) {
    state[module] = 1;
    path.push_back(module);
    for (const auto& [target, file] : edges[module]) {
      if (state[target] == 1) {
        std::string cycle;
        for (auto it = std::find(path.begin(), path.end(), target); it != path.end(); ++it) cycle += *it + " -> ";
        cycles.push_back(cycle + target + " (" + file + ")");
      } else if (state[target] == 0) {
        visit(target);
      }
    }
    path.pop_back();
    state[module] = 2;
  };
  for (const auto& [module, targets] : edges) {
    if (state[module] == 0) visit(module);
  }
  EXPECT_EQ(cycles, std::vector<std::string>{});
}

}  // namespace
}  // namespace tamber
