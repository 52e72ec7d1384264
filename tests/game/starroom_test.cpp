// Placeholder: the suite of the starroom module is being written.
#include <gtest/gtest.h>
