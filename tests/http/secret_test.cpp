#include "bvconn/platform/http/http_url.h"
#include "http/transport_fixture.h"

namespace bvconn::test {
namespace {

using detail::excerpt;
using detail::shown_url;
using testing::HasSubstr;
using testing::Not;

TEST(ShownUrl, HasNoUserAndNoPassword) {
  EXPECT_EQ(shown_url("http://joe:word@host/soap"), "http://host/soap");
  EXPECT_EQ(shown_url("http://joe@host"), "http://host");
  EXPECT_EQ(shown_url("https://j@e:w@rd'\"<>@host:1/?a=b"), "https://host:1/?a=b");
  EXPECT_EQ(shown_url("//joe:word@host/"), "//host/");
  EXPECT_EQ(shown_url("/login?next=http://joe:word@host/"), "/login?next=http://host/");
  EXPECT_EQ(shown_url("http://a/?b=http://joe:word@c/&d=//joe:word@e"),
            "http://a/?b=http://c/&d=//e");
}

TEST(ShownUrl, KeepsAnAtSignThatBelongsToThePath) {
  EXPECT_EQ(shown_url("http://host/mail/a@b?c=d@e"), "http://host/mail/a@b?c=d@e");
}

TEST(Excerpt, LeavesUsersAndPasswordsOutOfTheUrlsInAnyText) {
  EXPECT_EQ(excerpt("no way to http://joe:word@host/a, nor\tto //joe@b", 300),
            "no way to http://host/a, nor to //b");
  EXPECT_EQ(excerpt("a@b // c@d", 300), "a@b // c@d");
  EXPECT_EQ(excerpt("http://joe:word@", 300), "http://");
  EXPECT_EQ(excerpt("//", 300), "//");
}

using Secret = TransportTest;

void expect_hidden(const Error& error) {
  EXPECT_THAT(error.description, Not(HasSubstr("joe")));
  EXPECT_THAT(error.description, Not(HasSubstr("word")));
}

TEST_F(Secret, OfAUrlThatIsNoneStaysHidden) {
  for (const char* url :
       {"http://joe:word@", "http://joe:word@ho st/", "ftp://joe:word@host/", "joe:word@host/soap",
        "http:joe:word@host", "http:///joe:word@host/", "http://joe:wo/word@host/",
        "http://joe:w?word@host/", "http://joe:w#word@host/", "http://joe:word@host:99999/"}) {
    const Error error = error_of([&] { transport->Send(url, "<a/>"); });
    EXPECT_EQ(hex_number(error.number), "0x80044308") << url;
    expect_hidden(error);
  }
}

TEST_F(Secret, OfAProxyStaysHidden) {
  transport->setProxy("joe:word@proxy", "8080");
  const Error error = error_of([&] { transport->Send(server.url(), "<a/>"); });
  EXPECT_EQ(hex_number(error.number), "0x80044304");
  EXPECT_THAT(error.description, HasSubstr("\"proxy\""));
  expect_hidden(error);
}

TEST_F(Secret, ThatAPageRepeatsStaysHidden) {
  server.answer(answers::reply("<p>No way to http://joe:word@host/soap",
                               "502 No http://joe:word@host/", "text/html",
                               {{"Location", "/?to=http://joe:word@other/"}}));
  const Error error = expect_receive_fails(error_numbers::kHttpStatus);
  EXPECT_THAT(error.description, HasSubstr("502 No http://host/ and names another location, "
                                           "/?to=http://other/, which is not followed: "
                                           "<p>No way to http://host/soap"));
  expect_hidden(error);
}

TEST_F(Secret, InAnEncodingThatIsUnknownStaysHidden) {
  server.answer(
      answers::reply("x", "200 OK", answers::kXml, {{"Content-Encoding", "http://joe:word@host"}}));
  expect_hidden(expect_receive_fails(error_numbers::kBadReply));
}

}  // namespace
}  // namespace bvconn::test
