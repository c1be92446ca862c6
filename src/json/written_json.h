// WrittenJson: an answer written as compact JSON ahead of time (such as a
// catalogue answer copied from summaries kept written), which a command hands
// on as its reply without reading or writing it again.
#pragma once

#include <string>

namespace tamber {

struct WrittenJson {
  std::string text;
};

}  // namespace tamber
