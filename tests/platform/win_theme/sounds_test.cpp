/*
 * Applies sound files to a simulated registry and checks which are taken, where they are written
 * and how the change is undone. Files that are not WAV or do not exist are passed over, and the
 * call fails when nothing usable remains. The restore record returned by a successful call goes
 * back into restore_theme, which must remove the values the change added.
 */
#include "platform/win_theme/sounds.h"

#include <gtest/gtest.h>

#include "platform/win_theme/win32_api_simulated.h"
#include "platform/win_theme/windows_theme_platform.h"
#include "support/registry_bytes.h"
#include "support/temp_dir.h"

namespace tamber {
namespace {

TEST(ApplySounds, OnlyOggSoundsFailWithTheHint) {
  testing::TempDir dir;
  testing::write_file(dir / "chime.ogg", "ogg");
  win32::SimulatedWin32 api;
  const WindowsThemePlatform platform(api);
  const std::vector<ThemeFile<SoundEvent>> files{{SoundEvent::Startup, dir / "chime.ogg"}};
  auto change = platform.apply_sounds(files);
  ASSERT_FALSE(change.has_value());
  EXPECT_EQ(change.error().error.code, ErrorCode::Filesystem);
  EXPECT_EQ(change.error().error.message, "This pack has no .wav sounds to apply.");
  EXPECT_EQ(change.error().error.hint, "Windows system sounds must be WAV files.");
  // No partial change is reported, as nothing had been written when the call failed.
  EXPECT_EQ(change.error().partial, std::nullopt);
  // An empty list is a failure too, not a change of zero sounds.
  EXPECT_FALSE(platform.apply_sounds({}).has_value());
}

TEST(ApplySounds, WritesEachWavIntoItsEventKey) {
  testing::TempDir dir;
  testing::write_file(dir / "CHIME.WAV", "RIFF");
  testing::write_file(dir / "bin.wav", "RIFF");
  win32::SimulatedWin32 api;
  const WindowsThemePlatform platform(api);
  // Of three entries two count: the upper-case extension is accepted, and missing.wav is left out
  // without failing the others, hence "2 sounds" in the title.
  const std::vector<ThemeFile<SoundEvent>> files{{SoundEvent::Notification, dir / "CHIME.WAV"},
                                                 {SoundEvent::EmptyRecycleBin, dir / "bin.wav"},
                                                 {SoundEvent::Error, dir / "missing.wav"}};
  auto change = platform.apply_sounds(files);
  ASSERT_TRUE(change.has_value());
  EXPECT_EQ(change->title, "Your system sound scheme was updated (2 sounds).");
  EXPECT_TRUE(change->needs_sign_in);
  EXPECT_EQ(change->restore.aspect, ThemeAspect::Sounds);
  // The path goes into the default value (empty name) of the event's .Current key, as expandable
  // text with its case kept.
  EXPECT_EQ(api.registry_value("AppEvents\\Schemes\\Apps\\.Default\\Notification.Default\\.Current", ""),
            (win32::SimulatedValue{win32::kRegExpandSz, testing::registry_text_bytes((dir / "CHIME.WAV").u16string())}));
  EXPECT_TRUE(api.registry_value("AppEvents\\Schemes\\Apps\\Explorer\\EmptyRecycleBin\\.Current", "").has_value());
  EXPECT_FALSE(api.registry_value("AppEvents\\Schemes\\Apps\\.Default\\SystemHand\\.Current", "").has_value());

  ASSERT_TRUE(platform.restore_theme(change->restore).has_value());
  // The value did not exist before the change, so restoring deletes it instead of writing an empty
  // one.
  EXPECT_FALSE(api.registry_value("AppEvents\\Schemes\\Apps\\Explorer\\EmptyRecycleBin\\.Current", "").has_value());
}

TEST(SoundEventKeys, FollowTheEventTable) {
  EXPECT_EQ(sound_event_key(SoundEvent::Startup), "AppEvents\\Schemes\\Apps\\.Default\\WindowsLogon\\.Current");
  EXPECT_EQ(sound_event_key(SoundEvent::WindowMinimize), "AppEvents\\Schemes\\Apps\\.Default\\Minimize\\.Current");
  EXPECT_EQ(sound_event_keys().size(), 8u);
}

}  // namespace
}  // namespace tamber
