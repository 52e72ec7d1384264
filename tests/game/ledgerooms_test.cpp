// Placeholder: the suite of the ledgerooms module is being written.
#include <gtest/gtest.h>
