// Placeholder: the suite of the launchrooms module is being written.
#include <gtest/gtest.h>
