#pragma once

// The single-instance rule: true when another copy of this program, started
// by the same user from the same executable, is running. The first call
// that returns false makes this process the running copy until it ends.
bool IsPreviousInstanceRunning();
