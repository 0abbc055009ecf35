#pragma once

// Shared helpers of the test suite (the fake Emby server lives beside this file).
