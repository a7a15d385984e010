"""Loopback mock of a state's NF-e services (SOAP 1.2 over TLS, client
certificate required) and of the store the servers files come from.

Usage: mock_sefaz.py CERT KEY CLIENT_CA REQUEST_LOG
Prints its port, then serves until terminated. Every request is appended to
REQUEST_LOG as one JSON line (method, path, content type, SOAP action, body).

POST: the SOAP action must be one the services publish and the body's first
element must be in that service's WSDL namespace; anything else gets a SOAP
fault. The answer is the service's ret* element inside nfeResultMsg.
POST /texto answers plain text. GET <mode>/ini-servidores/nfe/<file>.zip serves
a zipped servers file: mode "ok" (valid), "semendereco" (no portal line),
"recusado" (an address outside the tax authorities); anything else is 404.
"""
import io
import json
import http.server
import re
import sys
import threading
import xml.etree.ElementTree as ET
import zipfile

sys.dont_write_bytecode = True  # no cache files beside the sources
from loopback_tls import serve, tls_server  # noqa: E402

W = "http://www.portalfiscal.inf.br/nfe/wsdl/"
NFE = "http://www.portalfiscal.inf.br/nfe"
SOAP12 = "http://www.w3.org/2003/05/soap-envelope"

# action path -> (WSDL namespace path of the body, answer element, message version)
SERVICES = {
    "NFeStatusServico4/nfeStatusServicoNF": ("NFeStatusServico4", "retConsStatServ", "4.00"),
    "NFeConsultaProtocolo4/nfeConsultaNF": ("NFeConsultaProtocolo4", "retConsSitNFe", "4.00"),
    "NFeInutilizacao4/nfeInutilizacaoNF": ("NFeInutilizacao4", "retInutNFe", "4.00"),
    "NFeAutorizacao4/nfeAutorizacaoLote": ("NFeAutorizacao4", "retEnviNFe", "4.00"),
    "NFeAutorizacao4/nfeAutorizacaoLoteZip": ("NFeAutorizacao4", "retEnviNFe", "4.00"),
    "NFeRetAutorizacao4/nfeRetAutorizacaoLote": ("NFeRetAutorizacao4", "retConsReciNFe", "4.00"),
    "CadConsultaCadastro4/consultaCadastro": ("CadConsultaCadastro4", "retConsCad", "2.00"),
    # Layout 3.10 (manual 5.0a): the status service answered under its 3.10 header.
    "NfeStatusServico3/nfeStatusServicoNF": ("NfeStatusServico2", "retConsStatServ", "3.10"),
    # Layout 2.00 (manual 4.0), as the shop's own templates write it.
    "NfeStatusServico2/nfeStatusServicoNF2": ("NfeStatusServico2", "retConsStatServ", "2.00"),
}

PORTAL = {"Prod": "https://www.nfe.fazenda.gov.br/portal/webServices.aspx",
          "Hom": "https://hom.nfe.fazenda.gov.br/portal/webServices.aspx"}
LOCK = threading.Lock()


def servers_file(mode, kind):
    url = "https://nfe.fazenda.sp.gov.br/ws/nfestatusservico4.asmx"
    if mode == "recusado":
        url = "https://sefaz.example.com/ws/nfestatusservico4.asmx"
    text = "" if mode == "semendereco" else "endereco=%s\r\n" % PORTAL[kind]
    text += "[SP]\r\nNfeStatusServico4=%s\r\n" % url
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("nfeServidores%s.ini" % kind, text.encode())
    return buffer.getvalue()


def fault(text):
    return ('<env:Envelope xmlns:env="%s"><env:Body><env:Fault><env:Code><env:Value>env:Sender</env:Value>'
            '</env:Code><env:Reason><env:Text xml:lang="pt">%s</env:Text></env:Reason></env:Fault></env:Body>'
            '</env:Envelope>' % (SOAP12, text)).encode()


def answer(wsdl, element, version):
    return ('<?xml version="1.0" encoding="utf-8"?><soap:Envelope xmlns:soap="%s"><soap:Body>'
            '<nfeResultMsg xmlns="%s%s"><%s versao="%s" xmlns="%s"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4'
            '</verAplic><cStat>107</cStat><xMotivo>Servico em Operacao</xMotivo><cUF>35</cUF></%s></nfeResultMsg>'
            '</soap:Body></soap:Envelope>' % (SOAP12, W, wsdl, element, version, NFE, element)).encode()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    log_file = ""

    def log_message(self, *args):
        pass

    def record(self, body=b""):
        content_type = self.headers.get("Content-Type", "")
        match = re.search(r'action="([^"]*)"', content_type)
        action = match.group(1) if match else self.headers.get("SOAPAction", "").strip('"')
        with LOCK, open(Handler.log_file, "a", encoding="utf-8") as log:
            log.write(json.dumps({"method": self.command, "path": self.path, "content_type": content_type,
                                  "action": action, "body": body.decode("utf-8", "replace")}) + "\n")
        return action

    def reply(self, status, body, content_type="application/soap+xml; charset=utf-8"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        self.record()
        match = re.fullmatch(r"/(\w+)/ini-servidores/nfe/nfeServidores(Prod|Hom)\.zip", self.path)
        if match and match.group(1) in ("ok", "semendereco", "recusado"):
            self.reply(200, servers_file(match.group(1), match.group(2)), "application/zip")
        else:
            self.reply(404, b"not found", "text/plain")

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        action = self.record(body)
        if self.path == "/texto":
            self.reply(200, b"Servico indisponivel", "text/plain")
            return
        service = SERVICES.get(action[len(W):]) if action.startswith(W) else None
        if service is None:
            self.reply(500, fault("Acao SOAP desconhecida: " + action))
            return
        try:
            root = ET.fromstring(body)
            soap_body = root.find("{%s}Body" % SOAP12)
            first = list(soap_body)[0]
        except (ET.ParseError, TypeError, IndexError):
            self.reply(500, fault("Envelope SOAP 1.2 invalido"))
            return
        if first.tag.split("}")[0].lstrip("{") != W + service[0]:
            self.reply(500, fault("Namespace do corpo nao confere com a acao: " + first.tag))
            return
        self.reply(200, answer(*service))


def main():
    Handler.log_file = sys.argv[4]
    serve(tls_server(Handler, *sys.argv[1:4]))


if __name__ == "__main__":
    main()
