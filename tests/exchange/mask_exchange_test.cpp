#include "bvconn/platform/exchange/mask_exchange.h"

#include <gtest/gtest.h>

#include <string>

namespace bvconn::test {
namespace {

std::string envelope(const std::string& session, const std::string& body) {
  return "<S:Envelope><S:Header><userID>" + session + "</userID></S:Header><S:Body>" + body +
         "</S:Body></S:Envelope>";
}

BoundedText kept(const std::string& text) {
  BoundedText bounded;
  bounded.assign(text);
  return bounded;
}

Exchange masked(Exchange exchange, const std::string& session = "") {
  mask_exchange(exchange, session);
  return exchange;
}

TEST(MaskExchange, HidesTheHeaderUserIdHoweverShortItsTextIs) {
  Exchange exchange;
  exchange.request = kept(envelope("S", "<m:get><param>S</param></m:get>"));
  EXPECT_EQ(masked(exchange, "S").request.text, envelope("***", "<m:get><param>S</param></m:get>"));
}

TEST(MaskExchange, HidesTheSessionWhereverElseItTurnsUp) {
  Exchange exchange;
  exchange.request = kept(envelope("ab&amp;c-77", "<m:get><p>x ab&amp;c-77 y</p></m:get>"));
  exchange.reply = kept("session ab&c-77 has ended");
  exchange.error = ExchangeError{.number = 1, .source = "s", .description = "who is ab&c-77?"};
  const Exchange shown = masked(exchange, "ab&c-77");
  EXPECT_EQ(shown.request.text, envelope("***", "<m:get><p>x *** y</p></m:get>"));
  EXPECT_EQ(shown.reply.text, "session *** has ended");
  EXPECT_EQ(shown.error->description, "who is ***?");
}

TEST(MaskExchange, HidesTheEchoOfAPasswordThatWasSentAsItStands) {
  Exchange exchange;
  exchange.request =
      kept(envelope("S", "<m:save><userPassword><![CDATA[hunter<2>&]]></userPassword></m:save>"));
  exchange.reply = kept("no: hunter<2>& is too short, and so is hunter&lt;2&gt;&amp;");
  const Exchange shown = masked(exchange);
  EXPECT_EQ(shown.request.text.find("hunter"), std::string::npos) << shown.request.text;
  EXPECT_EQ(shown.reply.text, "no: *** is too short, and so is ***");
}

TEST(MaskExchange, HidesPasswordElementsOfAnyMethodAndTheirEchoes) {
  Exchange exchange;
  exchange.request =
      kept(envelope("S", "<m:save><u>joe</u><userPassword>hun<b/>ter2!</userPassword></m:save>"));
  exchange.reply = kept("no: ter2! is too short");
  const Exchange shown = masked(exchange);
  EXPECT_EQ(shown.request.text,
            envelope("***", "<m:save><u>joe</u><userPassword>***<b/>***</userPassword></m:save>"));
  EXPECT_EQ(shown.reply.text, "no: *** is too short");
}

TEST(MaskExchange, HidesTheSecondParameterOfALoginAndWhatItAnswered) {
  Exchange exchange;
  exchange.request = kept(envelope("", "<m:login><p>joe</p><p>hunter2</p></m:login>"));
  exchange.reply =
      kept(envelope("x", "<r:loginResponse><return>NEW-SESSION</return></r:loginResponse>"));
  const Exchange shown = masked(exchange);
  EXPECT_EQ(shown.request.text, envelope("", "<m:login><p>joe</p><p>***</p></m:login>"));
  EXPECT_EQ(shown.reply.text,
            envelope("***", "<r:loginResponse><return>***</return></r:loginResponse>"));
}

TEST(MaskExchange, ShowsWhyALoginWasRefused) {
  Exchange exchange;
  exchange.request = kept(envelope("", "<m:login><p>joe</p><p>hunter2</p></m:login>"));
  exchange.reply = kept(
      "<S:Envelope><S:Body><S:Fault><faultstring>joe is locked; hunter2</faultstring>"
      "</S:Fault></S:Body></S:Envelope>");
  EXPECT_EQ(masked(exchange).reply.text,
            "<S:Envelope><S:Body><S:Fault><faultstring>joe is locked; ***</faultstring>"
            "</S:Fault></S:Body></S:Envelope>");
}

TEST(MaskExchange, HidesThePasswordArgumentOfALoginAndItsResult) {
  Exchange exchange;
  exchange.route = ExchangeRoute::kDal;
  exchange.object = "AuthenticationService";
  exchange.object_operation = "Login";
  for (const char* text : {"joe", "hunter2", "1.0", "US"}) {
    exchange.arguments.push_back({.type = "string", .text = kept(text)});
  }
  exchange.result = kept("a token");
  exchange.reply_headers =
      kept("HTTP/1.1 200 OK\r\nSession-Token: T-12345\r\nServer: s\r\nset-cookie:a=b\r\n\r\n");
  const Exchange shown = masked(exchange);
  EXPECT_EQ(shown.arguments[0].text.text, "joe");
  EXPECT_EQ(shown.arguments[1].text.text, "***");
  EXPECT_EQ(shown.arguments[1].text.size, 3U);
  EXPECT_EQ(shown.arguments[3].text.text, "US");
  EXPECT_EQ(shown.result.text, "***");
  EXPECT_EQ(shown.reply_headers.text,
            "HTTP/1.1 200 OK\r\nSession-Token: ***\r\nServer: s\r\nset-cookie:***\r\n\r\n");
}

TEST(MaskExchange, HidesAWholeRequestAmongTheArguments) {
  Exchange exchange;
  exchange.route = ExchangeRoute::kDal;
  exchange.object = "OrderService";
  exchange.object_operation = "SetLineComments";
  exchange.arguments.push_back({.type = "string", .text = kept(envelope("S", "<m:a>t</m:a>"))});
  EXPECT_EQ(masked(exchange).arguments[0].text.text, envelope("***", "<m:a>t</m:a>"));
}

TEST(MaskExchange, HidesAPasswordThatASlashCutsOff) {
  Exchange exchange;
  exchange.url = "http://joe:secr/et99@host:8080/dal";
  exchange.error = ExchangeError{
      .number = 1, .source = "s", .description = "no \"http://joe:se#cret99@host/\" is there"};
  const Exchange shown = masked(exchange);
  EXPECT_EQ(shown.url, "http://***@host:8080/dal");
  EXPECT_EQ(shown.error->description, "no \"http://***@host/\" is there");
}

TEST(MaskExchange, HidesUserAndPasswordOfUrls) {
  Exchange exchange;
  exchange.url = "https://joe:pa@ss@host:8080/a@b";
  exchange.error = ExchangeError{
      .number = 1, .source = "s", .description = "no way to http://u:p@h/ or http://h/"};
  const Exchange shown = masked(exchange);
  EXPECT_EQ(shown.url, "https://***@host:8080/a@b");
  EXPECT_EQ(shown.error->description, "no way to http://***@h/ or http://h/");
}

TEST(MaskExchange, HidesThePasswordOfTheAddressWhereverElseItTurnsUpButNotTheUser) {
  Exchange exchange;
  exchange.url = "http://clerk:hunter2@host/soap";
  exchange.reply = kept("no clerk is let in with hunter2");
  exchange.error =
      ExchangeError{.number = 1, .source = "s", .description = "refused: \"hunter2\" of clerk"};
  const Exchange shown = masked(exchange);
  EXPECT_EQ(shown.url, "http://***@host/soap");
  EXPECT_EQ(shown.reply.text, "no clerk is let in with ***");
  EXPECT_EQ(shown.error->description, "refused: \"***\" of clerk");
}

TEST(MaskExchange, HidesTheBeginningOfASecretAtACut) {
  const std::string session = "SESSION-123456";
  Exchange exchange;
  exchange.reply = kept(std::string(kKeptTextMax - 7, 'x') + session);
  ASSERT_TRUE(exchange.reply.text.ends_with("xSESSION"));
  EXPECT_TRUE(masked(exchange, session).reply.text.ends_with("x***"));
}

TEST(MaskExchange, LeavesEverythingElseAsItIs) {
  Exchange exchange;
  exchange.url = "http://host/soap";
  exchange.request =
      kept(envelope("", "<m:get xmlns:m='urn:I'>\r\n<param a=\"<\">U&lt;</param></m:get>"));
  exchange.reply = kept("{\"number\":13,\"source\":\"S\",\"description\":\"<no>\"}");
  const Exchange shown = masked(exchange);
  EXPECT_EQ(shown.url, exchange.url);
  EXPECT_EQ(shown.request.text, exchange.request.text);
  EXPECT_EQ(shown.reply.text, exchange.reply.text);
}

}  // namespace
}  // namespace bvconn::test
