// A sandbox that was built without libpq, whose stand-in is a part of this program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sandbox/store/store.h"

namespace bvconn::sandbox {
namespace {

std::string refusal_of(const std::string& place) {
  try {
    const Store store(place, std::nullopt);
    return {};
  } catch (const DatabaseError& error) {
    return error.what();
  }
}

TEST(WithoutPostgresql, ItsAddressesAreRefusedInOneLine) {
  for (const char* address :
       {"postgresql://anna:secret@db.invalid/sandbox", "postgres:///sandbox"}) {
    EXPECT_EQ(refusal_of(address),
              "this bvsandbox was built without PostgreSQL's library libpq: --db takes the path of "
              "a SQLite file");
  }
}

TEST(WithoutPostgresql, AStoreOfSqliteIsThereAllTheSame) {
  EXPECT_EQ(refusal_of(":memory:"), "");
}

}  // namespace
}  // namespace bvconn::sandbox
