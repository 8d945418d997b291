#pragma once
// A setup file of its own, outside the editor, for the tests and benchmarks
// of the file itself: only they make one (a front end holds none).
#include "keys/SetupFile.h"

namespace palvero {

class TBareSetupFile : public TSetupFile {
 public:
  TBareSetupFile() = default;
};

}  // namespace palvero
