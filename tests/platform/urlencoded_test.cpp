/*
 * Pins down how a form-encoded body becomes a map of variables and back. One table pairs bodies
 * with the exact map they must decode to, a second lists bodies that must be refused, and a last
 * test sends awkward names and values through the encoder and expects the decoder to return the
 * same map. Rows share no state, so one can be added or dropped by itself.
 */
#include "platform/urlencoded.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using hc::platform::decodeUrlEncoded;
using hc::platform::encodeUrlEncoded;
using Vars = std::map<std::string, std::string>;

namespace {

struct Decodes {
    std::string body;
    Vars vars;
};
void PrintTo(const Decodes& c, std::ostream* os) { *os << ::testing::PrintToString(c.body); }

class DecodeUrlEncoded : public testing::TestWithParam<Decodes> {};

TEST_P(DecodeUrlEncoded, Reads) {
    const auto got = decodeUrlEncoded(GetParam().body);
    // Fatal, because the next line dereferences a result that is empty for a refused body.
    ASSERT_TRUE(got.has_value()) << GetParam().body;
    EXPECT_EQ(*got, GetParam().vars) << GetParam().body;
}

// Pairs are split before escapes are decoded, so %26 and %3D stay inside a value, and the first
// raw '=' ends the name: a=b=c gives a the value b=c. Empty pieces between '&' are skipped, and
// the last of two equal names wins.
INSTANTIATE_TEST_SUITE_P(
    Table, DecodeUrlEncoded,
    testing::Values(
        Decodes{"admob_id=ca-app-pub-1&admob_test=false", {{"admob_id", "ca-app-pub-1"}, {"admob_test", "false"}}},
        Decodes{"ad1name_en=Free+games", {{"ad1name_en", "Free games"}}},
        Decodes{"sum=1%2B1", {{"sum", "1+1"}}},
        Decodes{"hint_url_en=https%3A%2F%2Fexample.com%2F%3Fa%3D1%26b%3D2",
                {{"hint_url_en", "https://example.com/?a=1&b=2"}}},
        // ひまつぶし, lower- and upper-case hex alike
        Decodes{"ad1name_jp=%E3%81%B2%e3%81%be%E3%81%A4%E3%81%B6%E3%81%97",
                {{"ad1name_jp", "\xE3\x81\xB2\xE3\x81\xBE\xE3\x81\xA4\xE3\x81\xB6\xE3\x81\x97"}}},
        Decodes{"admob_test=&x=1", {{"admob_test", ""}, {"x", "1"}}},
        Decodes{"admob_test=true+", {{"admob_test", "true "}}},
        Decodes{"admob_test= true\n", {{"admob_test", " true\n"}}},
        Decodes{"a=b=c", {{"a", "b=c"}}},
        Decodes{"a%5Fb=1&%2B=2&+=3", {{"a_b", "1"}, {"+", "2"}, {" ", "3"}}},
        Decodes{"a=1&", {{"a", "1"}}},
        Decodes{"&&a=1&&&b=2&&", {{"a", "1"}, {"b", "2"}}},
        Decodes{"", {}},
        Decodes{"&", {}},
        Decodes{"a=1&b=2&a=3", {{"a", "3"}, {"b", "2"}}},
        // Not UTF-8, and kept so: a cut sequence, a lone high byte, a NUL.
        Decodes{"cut=%E3%81&high=%FF%FE&nul=%00",
                {{"cut", "\xE3\x81"}, {"high", "\xFF\xFE"}, {"nul", std::string(1, '\0')}}}));

class RefusesUrlEncoded : public testing::TestWithParam<std::string> {};

TEST_P(RefusesUrlEncoded, AsUndecodable) {
    EXPECT_FALSE(decodeUrlEncoded(GetParam()).has_value()) << GetParam();
}

// One bad pair refuses the whole body: a=1&b=%E3%8 yields nothing at all, not a map holding only
// a.
INSTANTIATE_TEST_SUITE_P(Table, RefusesUrlEncoded,
                         testing::Values("admob_test", "a=1&admob_test", "a=1&b&c=3",  // no '='
                                         "=1", "a=1&=2", "%41=1&=",                     // empty name
                                         "a=%", "a=%4", "a=%4g", "a=%g4", "a=%%41", "a=x%",
                                         "%zz=1", "a=1&b=%E3%8"));

TEST(EncodeUrlEncoded, DecodesBackToTheSameVariables) {
    // The bytes value states its length, 5, because its leading NUL would otherwise end the string
    // at once.
    const Vars vars = {
        {"plain", "abc-._~XYZ019"},
        {"spaces and +", " a + b "},
        {"&=%", "&=%+?#/"},
        {"jp", "\xE3\x81\xB2\xE3\x81\xBE"},
        {"bytes", std::string("\0\x01\x7F\x80\xFF", 5)},
        {"empty", ""},
    };
    const std::string body = encodeUrlEncoded(vars);
    // The cast comes first because isalnum is undefined for a negative char.
    for (const char c : body)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || std::string_view("-._~+%&=").find(c) != std::string_view::npos)
            << "unescaped byte " << static_cast<int>(static_cast<unsigned char>(c)) << " in " << body;
    EXPECT_EQ(decodeUrlEncoded(body), vars) << body;
    EXPECT_EQ(encodeUrlEncoded({}), "");
}

}  // namespace
