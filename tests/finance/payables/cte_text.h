/*
 * Builds the text of an authorised CT-e by joining fixed XML with the fields of one Cte. cteProc
 * is the entry point: it calls taker for the block that says who pays, then party once for the
 * sender and once for the recipient, and writes the rest itself. Nothing is shared between calls,
 * and the functions return new strings and leave their arguments unchanged. Field values go in as
 * they are, so text that holds an ampersand or an angle bracket has to arrive already escaped.
 */
#pragma once
// A carrier's CT-e 4.00 (cteProc) as the tests and the walk's carriers write
// it: the emitter, the sender and the recipient, who takes the service
// (toma3: 0 the sender, 1 the dispatcher, 2 the receiver, 3 the recipient;
// toma4: another party by its CNPJ), the service's total and the state's
// answer, valid against the official package but for the signature's value.
#include <string>

namespace lumenar::finance::test::cte_text {

// Holds only what differs between two parties. The state registration comes to party() as an
// argument, and the address is the same fixed one for both.
struct Party {
  std::string cnpj, name;
};

// The defaults alone give a complete document, so a test sets just the fields it is about. No
// field is derived from another: a change to one that the key repeats has to be made in the key
// too.
struct Cte {
  // The key repeats other values of the document: 35 is cUF, 2405 the year and month of issue,
  // then come the emitter's CNPJ, model 57, series 001, number 000001234, tpEmis 1, cCT 00001234
  // and the check digit 5, which cDV repeats.
  std::string key = "35240511222333000181570010000012341000012345";
  std::string number = "1234";
  std::string issued = "2024-05-10T10:20:30-03:00";
  std::string emitterCnpj = "11222333000181", emitterIe = "123456789012", emitterName = "Transportes Rápidos Ltda";
  std::string street = "Rua das Cargas", streetNumber = "1500";
  Party sender{"22333444000155", "Materiais Souza"};
  Party recipient{"33444555000166", "Casa Bela Vista"};
  std::string taker = "3";  // toma3's code; "4": toma4 with takerCnpj
  std::string takerCnpj;
  // Written three times, as vTPrest, vRec and the ICMS base, so these agree whatever a test sets.
  // The rate and the ICMS amount stay fixed.
  std::string total = "1234.56";
  // These become cStat and xMotivo. They are independent, so a test of another answer sets both.
  std::string status = "100", reason = "Autorizado o uso do CT-e";
};

// A value other than "4" goes into toma3 unchecked, and takerCnpj is then ignored. With "4" the
// CNPJ must be filled in, because its default is empty.
inline std::string taker(const Cte& c) {
  if (c.taker != "4") return "<toma3><toma>" + c.taker + "</toma></toma3>";
  return "<toma4><toma>4</toma><CNPJ>" + c.takerCnpj +
         "</CNPJ><xNome>Tomador</xNome><enderToma><xLgr>Rua C</xLgr><nro>3</nro><xBairro>Centro</xBairro>"
         "<cMun>3509502</cMun><xMun>Campinas</xMun><UF>SP</UF></enderToma></toma4>";
}

// tag and address name the outer and inner elements, such as rem with enderReme. The leading
// std::string makes the first plus a string join; two char pointers cannot be added.
inline std::string party(const char* tag, const char* address, const Party& p, const std::string& ie) {
  return std::string("<") + tag + "><CNPJ>" + p.cnpj + "</CNPJ><IE>" + ie + "</IE><xNome>" + p.name + "</xNome><" +
         address + "><xLgr>Rua A</xLgr><nro>1</nro><xBairro>Centro</xBairro><cMun>3509502</cMun><xMun>Campinas"
         "</xMun><UF>SP</UF></" + address + "></" + tag + ">";
}

// The key is written in four places: the Id of infCte, the QR code address, the signature's
// Reference and the protocol's chCTe. The Reference points at the Id, so both must carry the same
// key after the CTe prefix.
inline std::string cteProc(const Cte& c) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" "
         "versao=\"4.00\"><CTe xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte versao=\"4.00\" Id=\"CTe" +
         c.key + "\"><ide><cUF>35</cUF><cCT>00001234</cCT><CFOP>5353</CFOP><natOp>PRESTACAO DE SERVICO DE "
         "TRANSPORTE</natOp><mod>57</mod><serie>1</serie><nCT>" + c.number + "</nCT><dhEmi>" + c.issued +
         "</dhEmi><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>5</cDV><tpAmb>2</tpAmb><tpCTe>0</tpCTe><procEmi>0</procEmi>"
         "<verProc>1.0</verProc><cMunEnv>3509502</cMunEnv><xMunEnv>CAMPINAS</xMunEnv><UFEnv>SP</UFEnv><modal>01"
         "</modal><tpServ>0</tpServ><cMunIni>3509502</cMunIni><xMunIni>CAMPINAS</xMunIni><UFIni>SP</UFIni><cMunFim>"
         "3556206</cMunFim><xMunFim>VALINHOS</xMunFim><UFFim>SP</UFFim><retira>1</retira><indIEToma>1</indIEToma>" +
         taker(c) + "</ide><emit><CNPJ>" + c.emitterCnpj + "</CNPJ><IE>" + c.emitterIe + "</IE><xNome>" +
         c.emitterName + "</xNome><enderEmit><xLgr>" + c.street + "</xLgr><nro>" + c.streetNumber +
         "</nro><xBairro>Distrito Industrial</xBairro><cMun>3509502</cMun><xMun>Campinas</xMun><CEP>13050000</CEP>"
         "<UF>SP</UF><fone>1932001234</fone></enderEmit><CRT>3</CRT></emit>" +
         party("rem", "enderReme", c.sender, "123456789013") + party("dest", "enderDest", c.recipient, "123456789014") +
         "<vPrest><vTPrest>" + c.total + "</vTPrest><vRec>" + c.total +
         "</vRec></vPrest><imp><ICMS><ICMS00><CST>00</CST><vBC>" + c.total +
         "</vBC><pICMS>12.00</pICMS><vICMS>0.00</vICMS></ICMS00></ICMS></imp><infCTeNorm><infCarga><vCarga>5000.00"
         "</vCarga><proPred>MATERIAIS DE CONSTRUCAO</proPred><infQ><cUnid>01</cUnid><tpMed>PESO BRUTO</tpMed><qCarga>"
         "100.0000</qCarga></infQ></infCarga><infDoc><infNFe><chave>35240522333444000155550010000001231000001234"
         "</chave></infNFe></infDoc><infModal versaoModal=\"4.00\"><rodo><RNTRC>12345678</RNTRC></rodo></infModal>"
         "</infCTeNorm></infCte><infCTeSupl><qrCodCTe>https://nfe.fazenda.sp.gov.br/CTeConsulta/qrCode?chCTe=" +
         c.key + "&amp;tpAmb=2</qrCodCTe></infCTeSupl><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"
         "<SignedInfo><CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
         "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/><Reference URI=\"#CTe" + c.key +
         "\"><Transforms><Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/><Transform "
         "Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms><DigestMethod "
         "Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/><DigestValue>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</DigestValue>"
         "</Reference></SignedInfo><SignatureValue>AAAA</SignatureValue><KeyInfo><X509Data><X509Certificate>AAAA"
         "</X509Certificate></X509Data></KeyInfo></Signature></CTe><protCTe versao=\"4.00\"><infProt><tpAmb>2</tpAmb>"
         "<verAplic>SP-CTe-2024</verAplic><chCTe>" + c.key +
         "</chCTe><dhRecbto>2024-05-10T10:21:00-03:00</dhRecbto><nProt>135240000000001</nProt><digVal>"
         "AAAAAAAAAAAAAAAAAAAAAAAAAAA=</digVal><cStat>" + c.status + "</cStat><xMotivo>" + c.reason +
         "</xMotivo></infProt></protCTe></cteProc>";
}

}  // namespace lumenar::finance::test::cte_text
