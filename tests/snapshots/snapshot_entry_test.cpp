/*
 * Pins how snapshot entries are written as JSON and read back, how they are labelled, how status
 * texts are read and when an entry counts as intact. Entries are built as plain values, pass
 * through serialize_snapshot_entries and parse_snapshot_entries_json, and are compared whole. The
 * writer has one exact form, while the reader takes a wider range and answers with either the full
 * list or an error whose description is matched word for word. Only the intactness test needs
 * files, which it makes in a temporary folder.
 */
#include "snapshots/snapshot_entry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/temp_dir.h"

namespace tamber {
namespace {

ThemeRestore cursor_restore(nlohmann::json data) {
  // Everything but the data is fixed, so tests vary only that part; passing nullptr yields a JSON
  // null.
  return ThemeRestore{Platform::Windows, ThemeAspect::Cursors, "Cursor scheme", BoxedJson(std::move(data))};
}

TEST(SnapshotEntries, WriteEveryKindWithKindFirstAndNullForAbsentTexts) {
  const std::vector<SnapshotEntry> entries{
      WallpaperEntry{"C:\\sea.jpg", std::nullopt},
      AppStateEntry{"appTheme", std::nullopt},
      CreatedDirectoryEntry{"/lib/cursors/p", "Staged cursors for P"},
      PlatformThemeEntry{cursor_restore({{"writes", nlohmann::json::array()}, {"post", "refreshCursors"}})},
  };
  // Entry keys follow a fixed order with kind first, but the keys inside data come out sorted:
  // "writes" was given first above, yet "post" is written first, because nlohmann::json keeps
  // object keys ordered.
  EXPECT_EQ(serialize_snapshot_entries(entries),
            R"([{"kind":"wallpaper","originalPath":"C:\\sea.jpg","backupPath":null},)"
            R"({"kind":"appState","key":"appTheme","previousJson":null},)"
            R"({"kind":"createdDirectory","path":"/lib/cursors/p","label":"Staged cursors for P"},)"
            R"({"kind":"platformTheme","restore":{"platform":"windows","aspect":"cursors","summary":"Cursor scheme",)"
            R"("data":{"post":"refreshCursors","writes":[]}}}])");
  auto read = parse_snapshot_entries_json(serialize_snapshot_entries(entries));
  ASSERT_TRUE(read.has_value()) << read.error().full_text();
  EXPECT_EQ(*read, entries);
}

TEST(SnapshotEntries, ReadingAcceptsWhatWritingNeverProduces) {
  struct Case {
    const char* name;
    const char* text;
    SnapshotEntry entry;
  };
  // The third text has no originalPath, which reads as absent, and its label of 7 is ignored
  // because a wallpaper has no such field. The last one also has spaces around the list and its
  // keys in another order.
  const Case cases[] = {
      {"kind last", R"([{"key":"desktopLayer","previousJson":"{}","kind":"appState"}])",
       AppStateEntry{"desktopLayer", "{}"}},
      {"previousJson missing", R"([{"kind":"appState","key":"appTheme"}])", AppStateEntry{"appTheme", std::nullopt}},
      {"unknown keys ignored", R"([{"kind":"wallpaper","extra":[1,{"a":2}],"label":7}])", WallpaperEntry{}},
      {"data null", R"( [{"kind":"platformTheme","restore":{"data":null,"summary":"S","aspect":"sounds","platform":"windows"}}] )",
       PlatformThemeEntry{ThemeRestore{Platform::Windows, ThemeAspect::Sounds, "S", BoxedJson()}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = parse_snapshot_entries_json(c.text);
    ASSERT_TRUE(read.has_value()) << read.error().full_text();
    EXPECT_EQ(*read, std::vector<SnapshotEntry>{c.entry});
  }
  // Written back, the missing text is an explicit null.
  EXPECT_EQ(serialize_snapshot_entries(*parse_snapshot_entries_json(R"([{"key":"k","kind":"appState"}])")),
            R"([{"kind":"appState","key":"k","previousJson":null}])");
}

TEST(SnapshotEntries, OneBadEntryMakesTheWholeListUnreadable) {
  struct Case {
    const char* name;
    const char* text;
    const char* description;
  };
  // Duplicates are errors rather than the last one winning, and a data key left out is an error
  // although an explicit null is accepted. In the first case the good entry before the unknown
  // kind is lost too, so a caller never gets a partial list.
  const Case cases[] = {
      {"unknown kind in the second entry", R"([{"kind":"appState","key":"a"},{"kind":"registry"}])",
       "unknown variant `registry`, expected one of `wallpaper`, `appState`, `createdDirectory`, `platformTheme`"},
      {"kind missing", R"([{"key":"a"}])", "missing field `kind`"},
      {"repeated key", R"([{"kind":"appState","key":"a","key":"b"}])", "duplicate field `key`"},
      {"repeated kind", R"([{"kind":"appState","kind":"wallpaper","key":"a"}])", "duplicate field `kind`"},
      {"data missing", R"([{"kind":"platformTheme","restore":{"platform":"windows","aspect":"icons","summary":"S"}}])",
       "missing field `data`"},
      {"label missing", R"([{"kind":"createdDirectory","path":"/x"}])", "missing field `label`"},
      {"path of the wrong type", R"([{"kind":"wallpaper","originalPath":5}])",
       "invalid type: integer `5`, expected a string"},
      {"not a list", R"({"kind":"wallpaper"})", "invalid type: map, expected a sequence"},
      {"text after the list", R"([] x)", "trailing characters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = parse_snapshot_entries_json(c.text);
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().description, c.description);
  }
}

TEST(SnapshotEntries, LabelsNameEachKind) {
  EXPECT_EQ(snapshot_entry_label(WallpaperEntry{}), "Desktop wallpaper");
  EXPECT_EQ(snapshot_entry_label(AppStateEntry{"stagedLibrary", {}}), "Cursor, sound and icon library");
  EXPECT_EQ(snapshot_entry_label(AppStateEntry{"desktopLayer", {}}), "Desktop layer widgets and overlays");
  EXPECT_EQ(snapshot_entry_label(AppStateEntry{"appTheme", {}}), "Tamber colours and fonts");
  // Only the three keys above have their own wording, matched by exact case; another key is shown
  // as it stands after "Saved state: ".
  EXPECT_EQ(snapshot_entry_label(AppStateEntry{"sandboxWallpaper", {}}), "Saved state: sandboxWallpaper");
  EXPECT_EQ(snapshot_entry_label(AppStateEntry{"AppTheme", {}}), "Saved state: AppTheme");
  // These two kinds carry their own text: the label of the folder and the summary of the theme
  // change.
  EXPECT_EQ(snapshot_entry_label(CreatedDirectoryEntry{"/x", "Staged icons for P"}), "Staged icons for P");
  EXPECT_EQ(snapshot_entry_label(PlatformThemeEntry{cursor_restore(nullptr)}), "Cursor scheme");
}

TEST(SnapshotEntries, RestoreStatusReadsExactTextsOnly) {
  EXPECT_EQ(parse_restore_status("restored"), RestoreStatus::Restored);
  // A text that is not recognised falls back to NotRestored, so a damaged status can't pass for a
  // finished restore.
  EXPECT_EQ(parse_restore_status("Restored"), RestoreStatus::NotRestored);
  EXPECT_EQ(parse_restore_status("partiallyRestored"), RestoreStatus::PartiallyRestored);
  EXPECT_EQ(parse_restore_status("failed"), RestoreStatus::Failed);
  EXPECT_EQ(parse_restore_status(""), RestoreStatus::NotRestored);
}

TEST(SnapshotEntries, AWallpaperEntryIsIntactWhileOneOfItsFilesIsThere) {
  testing::TempDir dir;
  testing::write_file(dir / "sea.jpg", "jpg");
  const std::string present = (dir / "sea.jpg").string();
  const std::string gone = (dir / "gone.jpg").string();
  const std::string folder = dir.path().string();
  // With no original path there was no wallpaper, so no file is needed to go back to that.
  EXPECT_TRUE(snapshot_entry_intact(WallpaperEntry{}));
  EXPECT_TRUE(snapshot_entry_intact(WallpaperEntry{present, gone}));
  EXPECT_TRUE(snapshot_entry_intact(WallpaperEntry{gone, present}));
  EXPECT_FALSE(snapshot_entry_intact(WallpaperEntry{gone, gone}));
  // A folder at the path is not an image, even though something exists there.
  EXPECT_FALSE(snapshot_entry_intact(WallpaperEntry{folder, std::nullopt}));
  // Undoing a created folder means removing it, so its absence does not spoil the entry.
  EXPECT_TRUE(snapshot_entry_intact(CreatedDirectoryEntry{gone, "x"}));
}

}  // namespace
}  // namespace tamber
