/*
 * Checks Unicode lower-casing of whole strings and of the first character alone. The first half
 * runs a table through the full mapping, where the result may depend on neighbouring letters or
 * grow in length; the second shows that the rest of a sentence is left as it was.
 */
#include "core/unicode_case.h"

#include <gtest/gtest.h>

namespace tamber {
namespace {

struct LowercaseCase {
  const char* name;
  std::string_view input;
  std::string_view expected;
};

// Output can be longer than input: the two bytes C4 B0 become three, 69 CC 87. Literals such as
// "A\xFF" "B" are split because a hex escape would otherwise take in the B.
constexpr LowercaseCase kLowercaseCases[] = {
    {"ascii", "Neon GRID 42", "neon grid 42"},
    {"accented capital", "\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},                 // Été -> été
    {"dotted capital I becomes two characters", "\xC4\xB0", "i\xCC\x87"},          // İ -> i̇
    {"final sigma", "\xCE\x9F\xCE\xA3", "\xCE\xBF\xCF\x82"},                       // ΟΣ -> ος
    {"medial sigma", "\xCE\xA3\xCE\x9F", "\xCF\x83\xCE\xBF"},                      // ΣΟ -> σο
    {"no language rules: capital I stays plain i", "I\xC3\x89", "i\xC3\xA9"},
    {"invalid byte becomes a replacement character", "A\xFF" "B", "a\xEF\xBF\xBD" "b"},
    {"empty", "", ""},
};

TEST(UnicodeLowercase, MapsByTheFullUnicodeRules) {
  for (const auto& c : kLowercaseCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(unicode_lowercase(c.input), c.expected);
  }
}

}  // namespace
}  // namespace tamber

namespace tamber {
namespace {

TEST(LowercaseFirstLetter, LowersTheFirstCharacterOnly) {
  EXPECT_EQ(lowercase_first_letter("This pack does not list any supported platform."),
            "this pack does not list any supported platform.");
  EXPECT_EQ(lowercase_first_letter(""), "");
  EXPECT_EQ(lowercase_first_letter("A"), "a");
  EXPECT_EQ(lowercase_first_letter("ÉTÉ Fini"), "éTÉ Fini");
  // One character may lower-case into several.
  EXPECT_EQ(lowercase_first_letter("İstanbul"), "i̇stanbul");
}

}  // namespace
}  // namespace tamber
