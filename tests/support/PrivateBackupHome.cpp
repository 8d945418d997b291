// Linked into every test program: the copies its saves keep go into a
// temporary folder of its own, removed when it ends, never into the user's.
#include "support/BackupHome.h"

namespace {
const palvero::test::ScopedBackupHome kPrivateBackupHome;
}  // namespace
