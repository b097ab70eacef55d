#include "mask_urls.h"

#include <gtest/gtest.h>

#include <string>

namespace bvconn {
namespace {

TEST(MaskUrl, HidesUserAndPassword) {
  EXPECT_EQ(tool::mask_url("http://alice:s3cret@host:80/p?q=a@b"), "http://***@host:80/p?q=a@b");
  EXPECT_EQ(tool::mask_url("HTTPS://alice@host/"), "HTTPS://***@host/");
  EXPECT_EQ(tool::mask_url("http://alice:p@ss@host/"), "http://***@host/");
}

TEST(MaskUrl, KeepsAUrlWithoutThem) {
  for (const std::string url : {"http://127.0.0.1:8080/a@b", "http://[::1]:80/x@y",
                                "http://h/?m=a@b", "", "nonsense", "http://***@host/"}) {
    EXPECT_EQ(tool::mask_url(url), url);
  }
}

TEST(MaskUrl, HidesThemInWhatIsNoUrl) {
  EXPECT_EQ(tool::mask_url("http://alice:s3/cret@host/"), "http://***@host/");
  EXPECT_EQ(tool::mask_url("http://alice:s3 cret@host/"), "http://***@host/");
  EXPECT_EQ(tool::mask_url("alice:s3cret@host"), "***@host");
}

TEST(MaskUrls, HideThemInEveryTextOfALine) {
  EXPECT_EQ(tool::mask_urls(R"({"a":"see http://u:p@h/, https://v:q\"r@i","b":"//w@j"})"),
            R"({"a":"see http://***@h/, https://***@i","b":"//***@j"})");
  EXPECT_EQ(tool::mask_urls(R"({"text":"<u>ftp://u:a/b@h</u>"})"),
            R"({"text":"<u>ftp://***@h</u>"})");
}

TEST(MaskUrls, KeepWhatBelongsToNoUrl) {
  for (const std::string line :
       {R"({"a":"http://h a@b","b":"a@b"})", R"({"a":"http://h\na@b"})",
        R"({"a":"http://h","b":"a@b"})", R"({"a":"<u>http://h:80/p</u><m>a@b</m>"})",
        R"({"a":"a // b@c"})", R"({"a":"<m xmlns=\"http://h:80\"><p>a@b</p></m>"})"}) {
    EXPECT_EQ(tool::mask_urls(line), line);
  }
}

}  // namespace
}  // namespace bvconn
