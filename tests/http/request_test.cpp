#include "http/transport_fixture.h"

namespace bvconn::test {
namespace {

using testing::HasSubstr;
using testing::Not;

using Request = TransportTest;

TEST_F(Request, IsOnePostWithNoMoreHeadersThanItNeeds) {
  transport->SOAPAction("urn:InvoiceService");
  transport->Send(server.url("/soap/rpc?x=1"), "<a>\xC3\xA4</a>");
  EXPECT_EQ(server.last_request().bytes,
            "POST /soap/rpc?x=1 HTTP/1.1\r\n"
            "Host: " +
                server.host() +
                "\r\n"
                "Accept: */*\r\n"
                "Accept-Encoding: gzip\r\n"
                "Content-Type: text/xml; charset=utf-8\r\n"
                "SOAPAction: \"urn:InvoiceService\"\r\n"
                "Content-Length: 9\r\n"
                "\r\n"
                "<a>\xC3\xA4</a>");
}

TEST_F(Request, HasNoSoapActionHeaderAsLongAsNoneWasSet) {
  call();
  EXPECT_THAT(server.last_request().bytes, Not(HasSubstr("SOAPAction")));
}

TEST_F(Request, HasAnEmptyPairOfQuotesForAnEmptySoapAction) {
  transport->SOAPAction("");
  call();
  EXPECT_THAT(server.last_request().bytes, HasSubstr("\r\nSOAPAction: \"\"\r\n"));
}

TEST_F(Request, KeepsItsSoapActionUntilTheNextOne) {
  transport->SOAPAction("urn:One");
  call();
  call();
  EXPECT_THAT(server.last_request().bytes, HasSubstr("\r\nSOAPAction: \"urn:One\"\r\n"));
  transport->SOAPAction("urn:Two");
  call();
  EXPECT_THAT(server.last_request().bytes, HasSubstr("\r\nSOAPAction: \"urn:Two\"\r\n"));
}

TEST_F(Request, GoesOutWithoutABody) {
  call("");
  EXPECT_THAT(server.last_request().bytes, HasSubstr("\r\nContent-Length: 0\r\n"));
  EXPECT_EQ(server.last_request().body, "");
}

TEST_F(Request, CarriesNulBytesAsTheyStand) {
  const std::string text("a\0b", 3);
  call(text);
  EXPECT_EQ(server.last_request().body, text);
}

TEST_F(Request, OfManyMegabytesIsNeitherChunkedNorAnnounced) {
  const std::string text(5'000'000, 'x');
  EXPECT_EQ(call(text), "<ok/>");
  const SeenRequest request = server.last_request();
  EXPECT_TRUE(request.body == text);
  const std::string head = request.bytes.substr(0, request.bytes.size() - request.body.size());
  EXPECT_THAT(head, HasSubstr("\r\nContent-Length: 5000000\r\n"));
  EXPECT_THAT(head, Not(HasSubstr("Expect")));
  EXPECT_THAT(head, Not(HasSubstr("Transfer-Encoding")));
}

TEST_F(Request, CarriesUserAndPasswordOfTheUrlAsBasicAuthorization) {
  transport->Send("http://joe:pass%20word@" + server.host() + "/", "<a/>");
  // base64 of "joe:pass word"
  EXPECT_THAT(server.last_request().bytes,
              HasSubstr("\r\nAuthorization: Basic am9lOnBhc3Mgd29yZA==\r\n"));
  EXPECT_THAT(server.last_request().bytes, HasSubstr("Host: " + server.host() + "\r\n"));
  call();
  EXPECT_THAT(server.last_request().bytes, Not(HasSubstr("Authorization")));
}

TEST_F(Request, LeavesThePathOfTheUrlAsItStands) {
  transport->Send(server.url("/a/../b/./c%20d/"), "<a/>");
  EXPECT_THAT(server.last_request().bytes, HasSubstr("POST /a/../b/./c%20d/ HTTP/1.1\r\n"));
}

TEST_F(Request, DoesNotCarryTheFragmentOfTheUrl) {
  transport->Send(server.url("/a#part"), "<a/>");
  EXPECT_THAT(server.last_request().bytes, HasSubstr("POST /a HTTP/1.1\r\n"));
}

TEST_F(Request, TakesTheSchemeInAnyCase) {
  transport->Send(server.url("/", "HTTP"), "<a/>");
  EXPECT_EQ(transport->Receive("UTF-8"), "<ok/>");
}

TEST_F(Request, KeepsNoCookies) {
  server.answer(answers::reply("<ok/>", "200 OK", answers::kXml, {{"Set-Cookie", "id=5; Path=/"}}));
  call();
  call();
  EXPECT_THAT(server.last_request().bytes, Not(HasSubstr("Cookie")));
}

TEST_F(Request, GoesOnTheSameConnectionAsTheOneBefore) {
  call("<one/>");
  call("<two/>");
  call("<three/>");
  EXPECT_EQ(server.connections(), 1);
  EXPECT_EQ(server.requests().size(), 3U);
}

TEST_F(Request, GoesOnTheSameConnectionWhereTheReplyWasNeverAskedFor) {
  transport->Send(server.url(), "<one/>");
  server.answer(answers::reply("<second/>"));
  transport->Send(server.url(), "<two/>");
  EXPECT_EQ(transport->Receive("UTF-8"), "<second/>");
  EXPECT_EQ(server.connections(), 1);
}

TEST_F(Request, GoesOnTheSameConnectionWhateverThePathAndThePassword) {
  for (const std::string_view url : {"http://joe:word@{}/a", "http://jane@{}?b=//c", "http://{}"}) {
    const std::size_t hole = url.find("{}");
    transport->Send(
        std::string(url.substr(0, hole)) + server.host() + std::string(url.substr(hole + 2)),
        "<a/>");
  }
  EXPECT_EQ(server.connections(), 1);
  EXPECT_EQ(server.requests().size(), 3U);
  EXPECT_THAT(server.last_request().bytes, Not(HasSubstr("Authorization")));
}

TEST_F(Request, ToAnotherServerGoesThere) {
  MisbehavingServer other;
  other.answer(answers::reply("<other/>"));
  call("<one/>");
  transport->Send(other.url(), "<two/>");
  EXPECT_EQ(transport->Receive("UTF-8"), "<other/>");
  EXPECT_EQ(call("<three/>"), "<ok/>");
  EXPECT_EQ(other.last_request().body, "<two/>");
  EXPECT_EQ(server.last_request().body, "<three/>");
}

// URLs and headers that cannot be sent.

struct BadUrl {
  const char* name;
  std::string_view url;
  std::string_view shown;
};

class BadUrlTest : public testing::TestWithParam<BadUrl> {};

TEST_P(BadUrlTest, FailsInSendAndIsShownWithoutItsPassword) {
  const auto transport = make_http_transport();
  const Error error = error_of([&] { transport->Send(GetParam().url, "<a/>"); });
  EXPECT_EQ(hex_number(error.number), "0x80044308") << error.description;
  EXPECT_EQ(error.source, "HTTPTransport");
  EXPECT_THAT(error.description, HasSubstr(std::string(GetParam().shown)));
  EXPECT_THAT(error.description, Not(HasSubstr("secret")));
}

using std::string_view_literals::operator""sv;

INSTANTIATE_TEST_SUITE_P(
    Urls, BadUrlTest,
    testing::Values(BadUrl{"Empty", "", "\"\""}, BadUrl{"NoScheme", "localhost:80/x", "localhost"},
                    BadUrl{"Ftp", "ftp://u:secret@host.invalid/", "ftp://host.invalid/"},
                    BadUrl{"File", "file:///etc/hostname", "file:///etc/hostname"},
                    BadUrl{"SchemeOnly", "http://", "http://"},
                    BadUrl{"NoHost", "http:///path", "http:///path"},
                    BadUrl{"OneSlash", "http:/host/", "http:/host/"},
                    BadUrl{"LetterPort", "http://u:secret@host:80x/", "http://host:80x/"},
                    BadUrl{"PasswordWithSlash", "http://u:sec/secret@host/", "http://host/"},
                    BadUrl{"PortTooLarge", "http://host:65536/", "host:65536"},
                    BadUrl{"Blank", "http://host/a b", "http://host/a b"},
                    BadUrl{"BlankAhead", " http://host/", "http://host/"},
                    BadUrl{"LineFeed", "http://host/a\nb", "http://host/a b"},
                    BadUrl{"CarriageReturn", "http://host/a\r\nX: y", "http://host/a X: y"},
                    BadUrl{"Nul", "http://host/a\0b"sv, "http://host/a"},
                    BadUrl{"Delete", "http://host/a\x7F", "http://host/a"}),
    [](const auto& url) { return url.param.name; });

TEST_F(Request, WithABadUrlReachesNoServer) {
  EXPECT_EQ(error_of([&] { transport->Send(server.url("/a\r\nX-Injected: yes"), "<a/>"); }).number,
            error_numbers::kBadUrlOrHeader);
  EXPECT_EQ(server.connections(), 0);
  EXPECT_EQ(error_of([&] { transport->Receive("UTF-8"); }).number, error_numbers::kBadReply);
  expect_next_call_works();
}

TEST_F(Request, TakesNoSoapActionWithALineBreak) {
  transport->SOAPAction("urn:Good");
  for (const std::string_view bad : {"urn:a\r\nX: y"sv, "urn:a\nb"sv, "urn:a\rb"sv, "a\0b"sv}) {
    const Error error = error_of([&] { transport->SOAPAction(bad); });
    EXPECT_EQ(hex_number(error.number), "0x80044308");
    EXPECT_EQ(error.source, "HTTPTransport");
  }
  EXPECT_EQ(server.connections(), 0);
  call();
  EXPECT_THAT(server.last_request().bytes, HasSubstr("\r\nSOAPAction: \"urn:Good\"\r\n"));
}

}  // namespace
}  // namespace bvconn::test
