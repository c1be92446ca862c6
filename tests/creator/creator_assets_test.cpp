/*
 * Exercises the commands that import, list and remove the asset files of a creator project. An
 * import takes its file from a queued dialog answer, checks it, and stores it under a cleaned-up
 * name in the folder of its category; listing and removal then work on what is in the project
 * folder. The tests share a fixture that creates one project, and they check the disk as well as
 * the replies. Refused requests must leave the project as it was.
 */
#include "creator/creator_assets.h"

#include <fstream>

#include <gtest/gtest.h>

#include "core/folder_tree.h"
#include "support/creator_fixture.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace tamber {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Letters are lowered, spaces and underscores become dashes, and other characters such as the dot,
// the exclamation mark and é are dropped. Runs of dashes shrink to one and those at the ends go,
// so "--a--b--" gives a-b. A stem with nothing left becomes "asset", and 60 letters are cut to 48.
TEST(AssetFileName, MakesASafeName) {
  struct Case {
    std::string stem;
    std::string extension;
    std::string stored;
  };
  const Case cases[] = {
      {"My Photo_2024!", "JPG", "my-photo-2024.jpg"},
      {"Café Noir", "png", "caf-noir.png"},
      {"my.photo", "png", "myphoto.png"},
      {"--a--b--", "png", "a-b.png"},
      {"___", "png", "asset.png"},
      {std::string(60, 'q'), "png", std::string(48, 'q') + ".png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(asset_file_name("chosen", c.stem, c.extension), c.stored);
  }
  // The first argument is the name shown in errors, in its original spelling, while the extension
  // is reported in lower case.
  const Result<std::string> exe = asset_file_name("Setup.EXE", "Setup", "EXE");
  ASSERT_FALSE(exe);
  EXPECT_EQ(exe.error().code, ErrorCode::SafetyViolation);
  EXPECT_EQ(exe.error().message, "'Setup.EXE' uses the unsupported file type .exe.");
  EXPECT_EQ(exe.error().hint, "Accepted types are: png, jpg, jpeg, webp, bmp, svg, wav, ogg, cur, ani, ico, ttf, otf, "
                              "woff2, json, txt, md.");
}

class CreatorAssets : public testing::CreatorTest {
 protected:
  // The project named Studio gets the id "studio", which the tests use for its folder and in their
  // calls.
  void SetUp() override { create("Studio"); }

  // The answer is queued before the call because the command asks the dialog while it runs.
  CommandReply import(const std::string& category, const fs::path& file) {
    host_.queue_dialog_answer(DialogAnswer::chosen(file));
    return call("creator_import_asset", {{"projectId", "studio"}, {"category", category}});
  }
  // Writes straight into the project folder, past the import checks, so a test can place files an
  // import would refuse. The stream is a temporary, closed at the end of its statement, so the
  // bytes are written out before the next command runs.
  void put(const std::string& relative, const std::string& bytes) {
    const fs::path file = folder_of("studio") / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
};

TEST_F(CreatorAssets, ImportStoresTheFileUnderItsSlug) {
  const fs::path chosen = outside_file("My Photo_2024!.JPG", "jpeg bytes");
  const CommandReply reply = import("wallpapers", chosen);
  ASSERT_EQ(reply.outcome, CommandReply::Outcome::Resolved) << reply.json;
  const fs::path stored = folder_of("studio") / "shared/wallpapers/my-photo-2024.jpg";
  const Json asset = answer("creator_assets", {{"projectId", "studio"}})[0];
  // The import's reply and the later listing must describe the asset identically, so the page can
  // use either.
  EXPECT_EQ(asset, Json::parse(reply.json));
  EXPECT_EQ(asset["relativePath"], "shared/wallpapers/my-photo-2024.jpg");
  EXPECT_EQ(asset["fileName"], "my-photo-2024.jpg");
  EXPECT_EQ(asset["kind"], "image");
  EXPECT_EQ(asset["sizeBytes"], 10);
  EXPECT_EQ(asset["sizeDisplay"], "10 B");
  // A path the page can load on this system: joined with its own separator.
  EXPECT_EQ(asset["path"], stored.string());
  EXPECT_TRUE(fs::exists(stored));

  const auto requests = host_.dialog_requests();
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0].title, "Add a file to this pack");
  ASSERT_EQ(requests[0].filters.size(), 1U);
  EXPECT_EQ(requests[0].filters[0].name, "Supported files");
  EXPECT_EQ(requests[0].filters[0].extensions, (std::vector<std::string>{"png", "jpg", "jpeg", "webp", "bmp", "svg"}));

  // The same stored name again replaces the file.
  ASSERT_EQ(import("wallpapers", outside_file("my photo 2024.jpg", "newer")).outcome, CommandReply::Outcome::Resolved);
  // "my photo 2024.jpg" cleans up to the same stored name, and the size falls from 10 bytes to the
  // 5 of "newer".
  EXPECT_EQ(fs::file_size(stored), 5U);
}

TEST_F(CreatorAssets, AFileThatCannotBeStoredLeavesTheEarlierOneOfItsNameWhole) {
  const fs::path stored = folder_of("studio") / "shared/wallpapers/a.png";
  ASSERT_EQ(import("wallpapers", outside_file("a.png", std::string(100, 'o'))).outcome, CommandReply::Outcome::Resolved);
  // Made before the limit below takes effect, since at 64 KiB this file could not be written under
  // it either.
  const fs::path larger = outside_file("a.png", std::string(65536, 'n'));
  host_.queue_dialog_answer(DialogAnswer::chosen(larger));
  CommandReply reply;
  {
    // The write of the new file stops at 4 KiB, as on a full disk.
    const testing::FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.active());
    reply = call("creator_import_asset", {{"projectId", "studio"}, {"category", "wallpapers"}});
  }

  // The limit has ended with its block, so it cannot affect these checks.
  EXPECT_EQ(reply.outcome, CommandReply::Outcome::Rejected) << reply.json;
  EXPECT_EQ(testing::read_file(stored), std::string(100, 'o'));
  const auto left = list_directory(stored.parent_path());
  ASSERT_EQ(left.size(), 1U);  // no part-written file beside it
  EXPECT_EQ(left.front().path().filename(), "a.png");
}

TEST_F(CreatorAssets, ImportRefusalsWriteNothing) {
  const std::string svg_script = R"(<svg xmlns="http://www.w3.org/2000/svg"><script>alert(1)</script></svg>)";
  struct Case {
    const char* name;
    std::string category;
    std::string file;
    std::string bytes;
    const char* code;
    std::string message;
  };
  // The messages show the order of the checks. A missing or unsupported extension is reported
  // under the chosen name, 'tool.EXE'; later refusals use the cleaned name, so Notes.txt appears
  // as 'notes.txt'. In "odd." the extension is empty, so the message ends with the type's dot and
  // then the full stop. The cursor is one byte over the limit, and both sizes round to 1.0 MB.
  const Case cases[] = {
      {"no extension", "wallpapers", "README", "x", "safetyViolation", "'README' has no file extension."},
      {"unsupported type", "wallpapers", "tool.EXE", "x", "safetyViolation", "'tool.EXE' uses the unsupported file type .exe."},
      {"empty extension", "wallpapers", "odd.", "x", "safetyViolation", "'odd.' uses the unsupported file type .."},
      {"data file", "icons", "Notes.txt", "x", "safetyViolation", "'notes.txt' places a data file outside the metadata folder."},
      {"wrong kind", "sounds", "beep.png", "x", "safetyViolation", "'beep.png' is a image file. This slot accepts audio."},
      {"wav as wallpaper", "wallpapers", "tone.wav", "x", "safetyViolation",
       "'tone.wav' is a audio file. This slot accepts image or vector image."},
      {"wav as icon", "icons", "tone.wav", "x", "safetyViolation",
       "'tone.wav' is a audio file. This slot accepts icon or image or vector image."},
      {"cursor over 1 MiB", "cursors", "big.cur", std::string(1024 * 1024 + 1, 'c'), "safetyViolation",
       "'big.cur' is 1.0 MB but the limit for a pack cursor is 1.0 MB."},
      {"active SVG", "wallpapers", "script.svg", svg_script, "safetyViolation",
       "'script.svg' contains active or external content and was rejected."},
      {"unknown category", "stickers", "a.png", "x", "internal", "Unknown asset category 'stickers'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_error(import(c.category, outside_file(c.file, c.bytes)), c.code, c.message);
  }
  // All cases ran against one project, so these checks cover every refusal at once. Not even the
  // category folders may have been created.
  EXPECT_EQ(answer("creator_assets", {{"projectId", "studio"}}), Json::array());
  EXPECT_FALSE(fs::exists(folder_of("studio") / "shared"));
  EXPECT_FALSE(fs::exists(folder_of("studio") / "windows"));
}

// The limit is inclusive: 1048576 bytes pass here, and one more is refused in the table above.
TEST_F(CreatorAssets, ACursorAtTheLimitIsAccepted) {
  const CommandReply reply = import("cursors", outside_file("Arrow.cur", std::string(1024 * 1024, 'c')));
  ASSERT_EQ(reply.outcome, CommandReply::Outcome::Resolved) << reply.json;
  EXPECT_EQ(Json::parse(reply.json)["relativePath"], "windows/cursors/arrow.cur");
}

TEST_F(CreatorAssets, CancelAndOtherDialogAnswers) {
  host_.queue_dialog_answer(DialogAnswer::cancelled());
  // The category is judged only after a file is chosen, so cancelling resolves to null even for a
  // category that does not exist.
  EXPECT_EQ(call("creator_import_asset", {{"projectId", "studio"}, {"category", "stickers"}}),
            CommandReply::resolved("null"));
  host_.queue_dialog_answer(DialogAnswer::not_local("a network place"));
  expect_error(call("creator_import_asset", {{"projectId", "studio"}, {"category", "icons"}}), "internal",
               "That file could not be opened.");
  // An unknown category offers an empty filter.
  EXPECT_TRUE(host_.dialog_requests()[0].filters[0].extensions.empty());
  // The cancelled request was recorded too, so the icons request is at index 1.
  EXPECT_EQ(host_.dialog_requests()[1].filters[0].extensions,
            (std::vector<std::string>{"ico", "png", "png", "jpg", "jpeg", "webp", "bmp", "svg"}));
}

TEST_F(CreatorAssets, ListingLeavesOutTheManifestAndUnknownFiles) {
  put("shared/wallpapers/b.png", "bb");
  put("shared/icons/A.ico", "a");
  put("metadata/notes.md", "notes");
  put("shared/tool.exe", "x");
  fs::create_directories(folder_of("studio") / "shared/empty");
  const Json assets = answer("creator_assets", {{"projectId", "studio"}});
  std::vector<std::string> paths;
  for (const Json& asset : assets) paths.push_back(asset["relativePath"]);
  // Sorted by path and not by when the files were made. A.ico keeps its capital, as listing does
  // not rename, and the empty folder adds nothing.
  EXPECT_EQ(paths, (std::vector<std::string>{"metadata/notes.md", "shared/icons/A.ico", "shared/wallpapers/b.png"}));
  EXPECT_EQ(assets[0]["kind"], "data");
  // A well-formed id without a folder is an empty project here, not an error, unlike the malformed
  // ids refused in the last test.
  EXPECT_EQ(answer("creator_assets", {{"projectId", "no-folder-yet"}}), Json::array());
}

TEST_F(CreatorAssets, RemoveNeverTouchesTheManifest) {
  put("shared/wallpapers/b.png", "bb");
  // Two spellings of one file: comparing the raw text with "manifest.json" would let the second
  // through.
  for (const char* manifest : {"manifest.json", "./manifest.json"}) {
    SCOPED_TRACE(manifest);
    expect_error(call("creator_remove_asset", {{"projectId", "studio"}, {"relativePath", manifest}}), "conflict",
                 "The manifest cannot be deleted.");
  }
  EXPECT_TRUE(fs::exists(folder_of("studio") / "manifest.json"));
  const CommandReply outside = call("creator_remove_asset", {{"projectId", "studio"}, {"relativePath", "../other/file.png"}});
  EXPECT_EQ(outside.outcome, CommandReply::Outcome::Rejected);
  EXPECT_NE(outside.json.find("safetyViolation"), std::string::npos);
  // Removing a file that is not there succeeds, so a repeated removal does no harm.
  EXPECT_EQ(call("creator_remove_asset", {{"projectId", "studio"}, {"relativePath", "shared/nothing.png"}}),
            CommandReply::resolved("null"));
  EXPECT_EQ(call("creator_remove_asset", {{"projectId", "studio"}, {"relativePath", "shared/wallpapers/b.png"}}),
            CommandReply::resolved("null"));
  EXPECT_FALSE(fs::exists(folder_of("studio") / "shared/wallpapers/b.png"));
}

TEST_F(CreatorAssets, IdsThatAreNotFolderNamesAreRefused) {
  // The last two ids contain a NUL and need explicit lengths. Cut at its NUL, the eight-byte one
  // would read "studio" and reach the real project.
  for (const std::string& id : std::vector<std::string>{"..", ".", "", "a/b", "a\\b", "c:", std::string(1, '\0'),
                                                        std::string("studio\0x", 8)}) {
    SCOPED_TRACE(id);
    expect_error(call("creator_assets", {{"projectId", id}}), "notFound", "That project no longer exists.");
    expect_error(call("creator_remove_asset", {{"projectId", id}, {"relativePath", "shared/x.png"}}), "notFound",
                 "That project no longer exists.");
    expect_error(call("creator_import_asset", {{"projectId", id}, {"category", "icons"}}), "notFound",
                 "That project no longer exists.");
  }
  // Unlike the category, the id is checked before the dialog opens, so the user is not asked for a
  // file that has nowhere to go.
  EXPECT_TRUE(host_.dialog_requests().empty());
}

}  // namespace
}  // namespace tamber
