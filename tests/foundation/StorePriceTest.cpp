// The shop's reading of store price texts: the rouble's spellings, the zero fraction that ends a number
// (and only that one), and the price before a discount in the separators and decimals of the price.
#include "foundation/StorePrice.h"

#include <gtest/gtest.h>

namespace {

using Common::StorePrice;

TEST(StorePriceTest, StoreTextsKeepTheirDigitsAndSpellTheRoubleAsItsSign) {
  struct Case {
    const char* store;
    const char* shown;
  };
  const Case cases[] = {
      {"$1.99", "$1.99"},
      {"$2.00", "$2"},
      {"$1,000.00", "$1,000"},
      {"$100.00", "$100"},
      {"149,00 RUB", "149 \u20bd"},
      {"149,00 RUR", "149 \u20bd"},
      {"1 000,00 \u0440\u0443\u0431.", "1 000 \u20bd"},
      {"75 \u0440.", "75 \u20bd"},
      {"1,99\u00a0\u20ac", "1,99\u00a0\u20ac"},
      {"10,00\u00a0\u20ac", "10\u00a0\u20ac"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StorePrice::Localize(c.store), c.shown) << c.store;
}

TEST(StorePriceTest, ThePriceBeforeADiscountIsWrittenAsThePriceIs) {
  struct Case {
    const char* price;
    double discount;
    std::optional<std::string> old;
  };
  const Case cases[] = {
      {"$1.99", 0.5, "$3.98"},
      {"$1.99", 0.3, "$2.84"},
      {"1,99\u00a0\u20ac", 0.5, "3,98\u00a0\u20ac"},
      {"$1,000.50", 0.5, "$2,001.00"},
      {"1\u00a0000,50\u00a0\u20bd", 0.5, "2\u00a0001,00\u00a0\u20bd"},
      {"$0.99", 0.75, "$3.96"},
      // Nothing to read: no decimal part left, or no number at all.
      {"149 \u20bd", 0.5, std::nullopt},
      {"$1,000", 0.5, std::nullopt},
      {"free", 0.5, std::nullopt},
      // Not a discount: nothing, everything, more than everything.
      {"$1.99", 0, std::nullopt},
      {"$1.99", 1, std::nullopt},
      {"$1.99", 1.5, std::nullopt},
      {"$1.99", -0.5, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StorePrice::Undiscounted(c.price, c.discount), c.old) << c.price << " at " << c.discount;
}

TEST(StorePriceTest, ACatalogueTierBelowOneHasNoPrice) {
  EXPECT_EQ(StorePrice::TierPrice(3), "$2.99");
  EXPECT_EQ(StorePrice::TierPrice(1), "$0.99");
  EXPECT_EQ(StorePrice::TierPrice(0), std::nullopt);
  EXPECT_EQ(StorePrice::TierPrice(-5), std::nullopt);
}

}  // namespace
