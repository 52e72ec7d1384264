// Placeholder: this suite is being written.
#include <gtest/gtest.h>
