// The walk's CF-e roads through the SAT window: a sale's coupon built ("2 -
// Gerar Cupom S@T") in one step and sent to the simulated device ("4 - Enviar
// Dados Venda") in another, so that other steps, on either workstation, come
// between the two; and the road through UniSAT, which the walk plays: the
// window drops a sale's coupon in UniSAT's request folder ("3 - Enviar
// UniSAT"), UniSAT issues it through the device and files the authorised
// coupon, or cancels one, and the clerk prints and records what it filed ("1-1
// - Imprimir UniSAT"). UniSAT keeps a journal of what it issued and cancelled:
// the device's book reads it beside the simulated device's own.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "platform/base/file_write.h"
#include "platform/db/statement.h"
#include "sat/window/coupon_text.h"
#include "sat/window/frmprincipal.h"
#include "sat/window/unisat_files.h"
#include "tests/app/program_fixture.h"
#include "tests/app/shop_walk_fiscal.h"
#include "tests/app/shop_walk_screens.h"

namespace lumenar::app::walk {

namespace fs = std::filesystem;

std::string couponKey(std::int64_t numero) {
  std::string key = "352612" "24816359000108" "59" "000001230" + digits(numero, 6) + "123456";
  int sum = 0, weight = 2;
  for (int i = 42; i >= 0; --i) {
    sum += (key[static_cast<std::size_t>(i)] - '0') * weight;
    weight = weight == 9 ? 2 : weight + 1;
  }
  const int rest = sum % 11;
  return key + static_cast<char>('0' + (rest < 2 ? 0 : 11 - rest));
}

namespace {

// The coupon each workstation's clerk built and copied ("Copiar conteúdo"),
// not sent yet: the send pastes it back into the window's memo.
std::map<const test_app::Workstation*, std::string>& copiedCoupons() {
  static std::map<const test_app::Workstation*, std::string> copied;
  return copied;
}

// The SAT window from the menu, its settings typed, then the steps.
void onSatWindow(Clerk& c, const std::function<void(sat::Tfrmprincipal&)>& steps) {
  fromMenu<sat::Tfrmprincipal>(c, &core::Tmenu1::btp2, "Tfrmprincipal", [&](sat::Tfrmprincipal& s) {
    test_app::typeSatSettings(s, satDevice());
    steps(s);
  });
}

// "2 - Gerar Cupom S@T" for a sale typed in "Pedido" (now and then a wrong
// consumer's document first, unless `sound`); true when the memo shows a coupon.
bool buildCoupon(Clerk& c, sat::Tfrmprincipal& s, const std::string& sale, bool sound = false) {
  c.type("Pedido", sale);
  c.type("CPF/CNPJ", sound || c.rng.chance(90) ? "" : "123");
  c.did("cupom da venda " + sale);
  s.btnGerarViaDataSet.userClick();
  return s.mmoRetornoSat.text().find("<CFe>") != std::string::npos;
}

// "2 - Gerar Cupom S@T", then mostly "Copiar conteúdo" and the window closed:
// the coupon goes to the device in a later step ("4 - Enviar"). Now and
// then it goes at once, or not at all.
void buildCouponStep(Clerk& c) {
  const std::string sale = someSale(c);
  if (sale.empty()) return c.decline("nenhuma venda");
  onSatWindow(c, [&](sat::Tfrmprincipal& s) {
    copiedCoupons().erase(&c.w);
    if (!buildCoupon(c, s, sale)) return;
    const int roll = c.rng.below(100);
    if (roll < 25) {
      c.did("enviou em seguida");
      s.btnEnviarDadosVenda.userClick();  // "4 - Enviar Dados Venda"
    } else if (roll < 90) {
      c.did("copiou o cupom para enviar depois");
      s.btnCopiarClipboard.userClick();  // "Copiar conteúdo"
      copiedCoupons()[&c.w] = s.mmoRetornoSat.text();
    } else {
      c.did("não enviou");
    }
  });
}

// "4 - Enviar Dados Venda" of the coupon this workstation's clerk built and
// copied, pasted back into the memo; with none, built and sent at once.
void sendCouponStep(Clerk& c) {
  const auto copied = copiedCoupons().find(&c.w);
  if (copied == copiedCoupons().end()) return buildCouponStep(c);
  const std::string xml = copied->second;
  copiedCoupons().erase(copied);
  onSatWindow(c, [&](sat::Tfrmprincipal& s) {
    const std::optional<std::int64_t> pedido = sat::pedidoDoCupom(xml);
    c.did("enviar o cupom gerado antes" + (pedido ? " (venda " + std::to_string(*pedido) + ")" : std::string()));
    s.mmoRetornoSat.userSetText(xml);
    s.btnEnviarDadosVenda.userClick();
  });
}

void takeRequest(Clerk& c, const fs::path& request);

// "2 - Gerar Cupom S@T", "3 - Enviar UniSAT": the coupon in UniSAT's request
// folder; now and then UniSAT takes it at once and the clerk prints its answer.
void uniSatRequest(Clerk& c) {
  // Mostly the sale this clerk built at the SAT window and has not sent yet,
  // when there is one, built again as it was: the send must find it
  // documented by UniSAT meanwhile.
  const std::vector<std::int64_t> built = salesBuiltNotSent(c);
  const auto copied = copiedCoupons().find(&c.w);
  const std::optional<std::int64_t> mine = copied == copiedCoupons().end() ? std::nullopt : sat::pedidoDoCupom(copied->second);
  const bool again = mine && std::find(built.begin(), built.end(), *mine) != built.end() && c.rng.chance(85);
  const std::string sale = again ? std::to_string(*mine) : someSale(c);
  if (sale.empty()) return c.decline("nenhuma venda");
  bool handed = false;
  onSatWindow(c, [&](sat::Tfrmprincipal& s) {
    if (!buildCoupon(c, s, sale, again)) return;
    c.did("entregue ao UniSAT");
    s.Button1.userClick();  // "3 - Enviar UniSAT"
    handed = true;
  });
  const fs::path request = sat::pastaEnvioUniSat() / (sale + "-Sat.xml");
  std::error_code ec;
  if (handed && stateServiceUp() && fs::exists(request, ec) && c.rng.chance(40)) takeRequest(c, request);
}

std::string element(const std::string& xml, const std::string& name) {
  const std::size_t at = xml.find("<" + name + ">");
  if (at == std::string::npos) return {};
  const std::size_t from = at + name.size() + 2, to = xml.find("</" + name + ">", from);
  return to == std::string::npos ? std::string() : xml.substr(from, to - from);
}

void journal(const std::string& line) { std::ofstream(uniSatJournal(), std::ios::app) << line << "\n"; }

// The file UniSAT files for an authorised coupon or cancellation, chosen by
// the clerk in "1-1 - Imprimir UniSAT" (the order typed when the window asks
// for one), then gone from the folder.
void printUniSatFile(Clerk& c, const fs::path& file, const std::string& xml, const std::string& sale,
                     const std::string& what) {
  fs::create_directories(file.parent_path());
  writeFileAtomically(file, xml);
  c.w.dialogs.chooseFile(file.string());
  if (!sale.empty()) c.type("Pedido", c.rng.chance(85) ? sale : someSale(c));
  fromMenu<sat::Tfrmprincipal>(c, &core::Tmenu1::btp2, "Tfrmprincipal", [&](sat::Tfrmprincipal& w) {
    c.did(what);
    w.Button2.userClick();  // "1-1 - Imprimir UniSAT"
  });
  std::error_code ec;
  fs::remove(file, ec);
}

// UniSAT takes a request from its folder: a sale's coupon it issues through
// the device, or a cancellation; it files the answer, which the clerk prints
// and records.
void takeRequest(Clerk& c, const fs::path& request) {
  std::error_code ec;
  std::string xml;
  {
    std::ifstream in(request, std::ios::binary);
    xml.assign(std::istreambuf_iterator<char>(in), {});
  }
  fs::remove(request, ec);
  if (request.filename().string().find("-sat-canc") != std::string::npos) {
    static const std::regex canc("chCanc=\"CFe([0-9]{44})\"");
    std::smatch m;
    if (!std::regex_search(xml, m, canc)) return c.did("o UniSAT recusou um pedido de cancelamento ilegível");
    journal("cancelado " + m[1].str());
    return printUniSatFile(c, sat::pastaAutorizadosDoMes() / ("ADC" + m[1].str() + ".xml"),
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CFeCanc><infCFe Id=\"CFe" + couponKey(46) +
                               "\" chCanc=\"CFe" + m[1].str() +
                               "\" versao=\"0.07\"><ide><cUF>35</cUF><nCFe>000046</nCFe></ide><emit><CNPJ>"
                               "24816359000108</CNPJ></emit><total><vCFe>0.00</vCFe></total></infCFe></CFeCanc>",
                           {}, "o UniSAT cancelou o cupom da chave " + m[1].str());
  }
  const std::string sale = std::to_string(sat::pedidoDoCupom(xml).value_or(0));
  // UniSAT numbers its coupons after those it issued before.
  std::int64_t issued = 0;
  {
    std::ifstream in(uniSatJournal());
    for (std::string line; std::getline(in, line);) issued += line.starts_with("emitido") ? 1 : 0;
  }
  const std::int64_t numero = 100 + issued;
  const std::string key = couponKey(numero);
  journal("emitido " + key + " " + std::to_string(numero) + " 0 " + sale);
  std::string total = element(xml, "vMP");
  if (total.empty()) total = "0.00";
  const std::string coupon = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CFe><infCFe Id=\"CFe" + key +
                             "\" versao=\"0.07\"><ide><cUF>35</cUF><nCFe>" + digits(numero, 6) +
                             "</nCFe></ide><emit><CNPJ>24816359000108</CNPJ></emit><total><vCFe>" + total +
                             "</vCFe></total><infAdic><infCpl>" + element(xml, "infCpl") +
                             "</infCpl></infAdic></infCFe></CFe>";
  printUniSatFile(c, sat::pastaAutorizadosDoMes() / ("AD" + key + ".xml"), coupon, sale,
                  "o UniSAT autorizou o cupom " + std::to_string(numero) + " da venda " + sale);
}

void uniSatAnswer(Clerk& c) {
  if (!stateServiceUp()) return c.decline("sem os serviços fiscais");
  std::vector<fs::path> requests;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(sat::pastaEnvioUniSat(), ec))
    if (e.path().extension() == ".xml") requests.push_back(e.path());
  std::sort(requests.begin(), requests.end());
  if (requests.empty()) return c.decline("nenhum pedido na pasta do UniSAT");
  takeRequest(c, c.rng.pick(requests));
}

// "SAT", "1-1 - Imprimir UniSAT": a file UniSAT filed without the window's
// request (a cancellation the clerk asked at UniSAT itself), chosen by the
// clerk: mostly the authorised cancellation of a sale's coupon (the coupon
// leaves the sale, its lines and titles stay), now and then one of a coupon
// no sale has, or a file that is no XML-SAT.
void uniSatRecord(Clerk& c) {
  const std::int64_t live = count(c, "select count(distinct chavesat) from contarec where coalesce(cupom, 0) <> 0 and "
                                     "char_length(trim(chavesat)) = 44");
  std::string key, what;
  const int roll = c.rng.below(100);
  if (roll < 70 && live > 0) {
    key = db::toText(db::selectValue(c.w.tr(), "select first 1 skip " + std::to_string(c.rng.below(static_cast<int>(live))) +
                                                   " distinct trim(chavesat) from contarec where coalesce(cupom, 0) <> 0 "
                                                   "and char_length(trim(chavesat)) = 44 order by 1"));
    what = "cancelamento do cupom da chave " + key;
  } else if (roll < 90) {
    key = couponKey(900000 + c.rng.below(99999));
    what = "cancelamento de um cupom de nenhuma venda";
  } else {
    what = "um arquivo que não é XML-SAT";
  }
  if (!key.empty()) journal("cancelado " + key);
  const std::string xml =
      key.empty() ? std::string("<nada/>")
                  : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CFeCanc><infCFe Id=\"CFe" + couponKey(46) +
                        "\" chCanc=\"CFe" + key + "\" versao=\"0.07\"><ide><cUF>35</cUF><mod>59</mod><nCFe>000046</nCFe>"
                        "<CNPJ>22222222000191</CNPJ><numeroCaixa>001</numeroCaixa></ide><emit><CNPJ>24816359000108</CNPJ>"
                        "</emit><total><vCFe>0.00</vCFe></total></infCFe></CFeCanc>";
  printUniSatFile(c, sat::pastaAutorizadosDoMes() / ("ADC" + (key.empty() ? std::string("x") : key) + ".xml"), xml, {},
                  what);
}

}  // namespace

void forgetCopiedCoupons() { copiedCoupons().clear(); }

std::vector<std::int64_t> salesBuiltNotSent(Clerk& c) {
  std::vector<std::int64_t> sales;
  for (const auto& [w, xml] : copiedCoupons())
    if (const std::optional<std::int64_t> pedido = sat::pedidoDoCupom(xml);
        pedido && count(c,
                        "select count(*) from contarec where pedido=:p and coalesce(cupom, 0)<>0 or exists (select "
                        "1 from satenvios where pedido=:p)",
                        {{"p", *pedido}}) == 0)
      sales.push_back(*pedido);
  return sales;
}

std::vector<ActionImpl> couponActions() {
  return {
      {"sat: cupom de uma venda", buildCouponStep},
      {"sat: enviar o cupom gerado", sendCouponStep},
      {"sat: enviar ao UniSAT", uniSatRequest},
      {"sat: UniSAT responde", uniSatAnswer},
      {"sat: arquivo autorizado do UniSAT", uniSatRecord},
  };
}

}  // namespace lumenar::app::walk
