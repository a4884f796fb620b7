// Order identifiers with the clock and the random source fixed.
#include "mervox/order_number.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "mervox/automation/registry.h"
#include "mervox/env.h"
#include "support/db_fixture.h"

namespace mervox {
namespace {

class FixedRandom : public RandomSource {
 public:
  explicit FixedRandom(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  void Fill(std::span<uint8_t> out) override {
    for (uint8_t& b : out) b = bytes_[next_++ % bytes_.size()];
  }

 private:
  std::vector<uint8_t> bytes_;
  size_t next_ = 0;
};

class OrderNumberTest : public ::testing::Test {
 protected:
  void SetUp() override { CurrentEnv().SetRandom(std::make_shared<FixedRandom>(bytes_)); }
  void TearDown() override { CurrentEnv().SetRandom(nullptr); }
  std::vector<uint8_t> bytes_ = {0xAB, 0xCD, 0xEF};
  testing::FixedClockScope clock_;
};

TEST_F(OrderNumberTest, RandomPartThenDateAndTime) {
  struct Case {
    Date at;
    const char* id;
  };
  const Case kCases[] = {
      // Five hexadecimal characters: the low 20 bits of the three bytes.
      {MakeDate(2024, 3, 5, 10, 30, 0), "BCDEF05032024103000"},
      {MakeDate(2024, 12, 31, 23, 59, 59), "BCDEF31122024235959"},
      // Midnight keeps its hour, minute and second.
      {MakeDate(2025, 1, 1), "BCDEF01012025000000"},
  };
  for (const Case& c : kCases) {
    clock_.Set(c.at);
    EXPECT_EQ(orderNumber().GetOrderId(), c.id);
  }
}

TEST_F(OrderNumberTest, HexadecimalUpperCaseForAnyBytes) {
  CurrentEnv().SetRandom(std::make_shared<FixedRandom>(std::vector<uint8_t>{0x00, 0x0a, 0xb1}));
  EXPECT_EQ(orderNumber().GetOrderId(), "00AB105032024103000");
  CurrentEnv().SetRandom(std::make_shared<FixedRandom>(std::vector<uint8_t>{0xFF, 0xFF, 0xFF}));
  ObjectPtr order = automation::CreateObject("mervox170100.orderNumber");
  EXPECT_EQ(automation::Invoke(order, "GetOrderId", automation::InvokeKind::kMethod),
            Variant("FFFFF05032024103000"));
}

TEST_F(OrderNumberTest, SystemRandomSourceVaries) {
  CurrentEnv().SetRandom(nullptr);
  orderNumber order;
  std::string first = order.GetOrderId();
  bool differs = false;
  for (int i = 0; i < 20 && !differs; ++i) differs = order.GetOrderId() != first;
  EXPECT_TRUE(differs);
  EXPECT_EQ(first.substr(5), "05032024103000");
  EXPECT_EQ(first.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

}  // namespace
}  // namespace mervox
