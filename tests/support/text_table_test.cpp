#include "support/text_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TextTable, EqualTextsShareOneCopy)
{
    init_text_table();
    std::string a = "identifier";
    std::string b = "identifier";
    const char *first = intern_text(a.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, a.c_str());
    EXPECT_EQ(intern_text(b.c_str()), first);
    EXPECT_STREQ(first, "identifier");
    EXPECT_EQ(intern_text(""), nullptr);
    EXPECT_EQ(intern_text(nullptr), nullptr);
}

TEST(TextTable, AddressesStayStableWhileTheTableGrows)
{
    std::vector<const char *> first;
    for (int i = 0; i < 60000; ++i)
        first.push_back(intern_text(("name_" + std::to_string(i)).c_str()));
    // Texts longer than a whole pool block, and texts that no longer fit the current block.
    const std::string big(250000, 'b');
    const char *big_copy = intern_text(big.c_str());
    EXPECT_EQ(std::string(big_copy), big);
    for (int i = 0; i < 60000; ++i) {
        const std::string text = "name_" + std::to_string(i);
        ASSERT_EQ(intern_text(text.c_str()), first[static_cast<std::size_t>(i)]);
        ASSERT_EQ(text, first[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(intern_text(big.c_str()), big_copy);
}

TEST(TextTable, HashValues)
{
    // h starts at 128; each byte adds itself and two primes picked by the running value.
    struct Case {
        const char *text;
        int expected;
    };
    const Case cases[] = {
        {"", 128},
        // 'a' = 97: h = 128 + 97 + P[128] (=727) = 952; h += P[952 & 255 = 184] (=1103) -> 2055.
        {"a", 2055},
        {"hello", 9146},
        // Bytes above 127 count as negative values.
        {"\xff", 1303},
        {"\x80\x80\x80\x80\x80\x80\x80\x80", 8119},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text_hash(c.text), c.expected) << c.text;
}

}  // namespace
