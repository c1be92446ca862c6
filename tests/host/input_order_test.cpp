#include "host/input_order.h"

#include <gtest/gtest.h>

#include <string>

namespace tamber {
namespace {

/// The window's side: each event passes or is held, and what reached the page.
struct Window {
  InputOrder order;
  std::string page;

  void make(InputKind kind, char name) {
    if (order.may_pass(kind)) {
      page += name;
    } else {
      order.hold(kind, [this, name] { page += name; });
    }
  }
};

TEST(InputOrder, AClickWaitsUntilThePageHasTakenEveryKeyTypedBeforeIt) {
  Window window;
  window.make(InputKind::Key, 'a');
  window.make(InputKind::Key, 'b');
  window.make(InputKind::Button, 'C');
  EXPECT_EQ(window.page, "ab");
  EXPECT_EQ(window.order.keys_waiting(), 2u);

  window.order.key_taken();
  EXPECT_EQ(window.page, "ab");
  window.order.key_taken();
  EXPECT_EQ(window.page, "abC");
  EXPECT_FALSE(window.order.holding());

  // With no key waiting, a click goes at once.
  window.make(InputKind::Button, 'D');
  EXPECT_EQ(window.page, "abCD");
}

TEST(InputOrder, WhatComesAfterAWaitingClickWaitsBehindItInOrder) {
  Window window;
  window.make(InputKind::Key, 'a');
  window.make(InputKind::Other, 'm');  // a move passes while only keys wait
  window.make(InputKind::Button, 'C');
  window.make(InputKind::Other, 'r');  // the button's release
  window.make(InputKind::Key, 'x');    // typed into the field clicked
  window.make(InputKind::Button, 'D');
  window.make(InputKind::Key, 'y');
  EXPECT_EQ(window.page, "am");

  window.order.key_taken();
  // 'x' goes on behind the click, and the next click waits for it in turn.
  EXPECT_EQ(window.page, "amCrx");
  EXPECT_EQ(window.order.keys_waiting(), 1u);
  window.order.key_taken();
  EXPECT_EQ(window.page, "amCrxDy");
  EXPECT_FALSE(window.order.holding());
}

TEST(InputOrder, StartingAfreshLetsWhatWaitsGoAndTheCountNeverGoesBelowNothing) {
  Window window;
  window.make(InputKind::Key, 'a');
  window.make(InputKind::Button, 'C');
  window.make(InputKind::Key, 'x');
  window.make(InputKind::Button, 'D');
  window.order.start_afresh();
  // The key after the first click is counted again, so the second click waits for it.
  EXPECT_EQ(window.page, "aCx");
  window.order.start_afresh();
  EXPECT_EQ(window.page, "aCxD");

  // Word of more keys than were handed on counts nothing.
  window.order.key_taken();
  window.order.key_taken();
  EXPECT_EQ(window.order.keys_waiting(), 0u);
  window.make(InputKind::Key, 'b');
  window.make(InputKind::Button, 'E');
  EXPECT_EQ(window.page, "aCxDb");
}

}  // namespace
}  // namespace tamber
