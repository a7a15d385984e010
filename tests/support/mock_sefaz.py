"""Loopback mock of a state's NF-e services (SOAP 1.2 over TLS, client
certificate required) and of the store the servers files come from.

Usage: mock_sefaz.py CERT KEY CLIENT_CA REQUEST_LOG [SCHEMAS]
Prints its port, then serves until terminated. Every request is appended to
REQUEST_LOG as one JSON line (method, path, content type, SOAP action, body).

The authorisation services remember what they received: each enviNFe (checked
by xmllint against SCHEMAS/enviNFe_v4.00.xsd when SCHEMAS is given: 225 when
invalid) is answered 103 with a receipt, or at once when indSinc is 1; a
receipt answers 105 on its first query, then 104 with one protocol per NF-e
(digVal the received DigestValue). A key received before gets 204, a number
authorised before under another key 539 with that key in its reason
("...[chNFe:<key>]"); the situation query answers from that memory (217 for
a key it never received, 101 with the cancellation's retEvento once a
cancellation event was registered for the key). The memory is forgotten whenever
REQUEST_LOG is missing (each test removes it). Switches are read on every
request from the JSON object in REQUEST_LOG.cenario (missing: none):
"protocolo" (cStat of new protocols, default "100"), "lote" (cStat of every
batch answer), "sincrono" ("103": a synchronous send answered as an
asynchronous one), "falha" on the authorisation service ("queda": the
connection closes unanswered after the request was read; "lento": the answer
is held back until the client gives up and closes the connection, at most a
minute, and a line is appended to REQUEST_LOG.retidas once the request was
processed and its answer held, for the test to end the client's wait by),
"memorizar" (false: a failed batch is not remembered, as if the state had
not processed it yet), "em_processamento" (receipt queries answered 105
before the batch is processed, default 1) and "reter_lote" (true: every
receipt query is answered 105 until the switch is taken away, as a state
still processing): a receipt answers 104 only once neither holds it.
"falha_consulta" does to the situation query (NfeConsulta4) what "falha" does
to the authorisation: the state keeps what it knows, nothing reaches the
workstation; "situacao_cancelada" is the situation's cStat of a cancelled
key (default 101; 155 cancelled out of time). "numeros_da_sefaz" (N: the numbers 1 to N of every issuer and
series are held, authorised, under keys of other NF-e, answered 539 and known
to the situation query). The registry
query answers retConsCad 2.00 with one taxpayer of the queried state.

Production and homologation are kept apart as the state keeps them: a key
or a number is held, authorised, cancelled or invalidated in the environment
(tpAmb) of the request that used it (a key of one is unknown to the other:
217), and every answer names that environment. After every answer the state's
own record is rewritten in REQUEST_LOG.livro, one line each:
"chave <tpAmb> <key> autorizada|denegada|cancelada" and
"inutilizado <tpAmb> <CNPJ> <model> <series> <number>", for whoever compares
a shop's books with what the state holds.

The invalidation service (NfeInutilizacao4) checks each inutNFe against
its schema (215) and answers 102 with a protocol, 241 when a number of the
range was authorised, 256 when one was invalidated before; an NF-e later
sent under an invalidated number gets 206. Switch: "inutilizacao" (cStat).

The event reception (NFeRecepcaoEvento4) checks each envEvento against the
schema of its event type (215 when invalid) and answers 128 with one retEvento
per evento: 135, 136 for an EPEC, 573 for an event Id registered before.
Switches: "rejeitar" ({key: cStat}), "cancelamento" (cStat of a cancellation),
"sem_nprot" (no nProt), "chave_resposta" (the key every answer names),
"evento404" (the first N event posts get HTTP 404).

POST: the SOAP action must be one the services publish and the body's first
element must be in that service's WSDL namespace; anything else gets a SOAP
fault. The answer is the service's ret* element inside nfeResultMsg.
POST /texto answers plain text. GET <mode>/ini-servidores/nfe/<file>.zip serves
a zipped servers file: mode "ok" (valid), "semendereco" (no portal line),
"recusado" (an address outside the tax authorities); anything else is 404.
"""
import io
import itertools
import json
import os
import subprocess
import tempfile
import http.server
import re
import socket
import ssl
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
    "NFeRecepcaoEvento4/nfeRecepcaoEvento": ("NFeRecepcaoEvento4", "retEnvEvento", "1.00"),
    # Layout 3.10 (manual 5.0a): the status service answered under its 3.10 header.
    "NfeStatusServico3/nfeStatusServicoNF": ("NfeStatusServico2", "retConsStatServ", "3.10"),
    # Layout 2.00 (manual 4.0), as the shop's own templates write it.
    "NfeStatusServico2/nfeStatusServicoNF2": ("NfeStatusServico2", "retConsStatServ", "2.00"),
}

PORTAL = {"Prod": "https://www.nfe.fazenda.gov.br/portal/webServices.aspx",
          "Hom": "https://hom.nfe.fazenda.gov.br/portal/webServices.aspx"}
LOCK = threading.Lock()
DSIG = "http://www.w3.org/2000/09/xmldsig#"
SCHEMAS = ""
SWITCHES = {}
KEYS = {}       # environment and key -> (cStat, xMotivo, nProt, digVal) of its protocol
NUMBERS = {}    # environment, issuer, model, series and number -> key
RECEIPTS = {}   # nRec -> [queries so far, protocols]
EVENTS = set()  # Ids of the events registered
CANCELLED = {}  # environment and key -> the retEvento of its registered cancellation
INVALIDATED = set()  # environment, issuer, model, series and number of each invalidated number
ENVIRONMENT = ["2"]  # the tpAmb of the request being answered
EVENT_404 = [0]  # event posts answered 404 so far
COUNTER = itertools.count(1)
MOTIVOS = {"100": "Autorizado o uso da NF-e", "103": "Lote recebido com sucesso",
           "101": "Cancelamento de NF-e homologado",
           "104": "Lote processado", "105": "Lote em processamento",
           "204": "Rejeicao: Duplicidade de NF-e",
           "217": "Rejeicao: NF-e nao consta na base de dados da SEFAZ",
           "225": "Rejeicao: Falha no Schema XML do lote de NFe",
           "302": "Uso Denegado: Irregularidade fiscal do destinatario",
           "539": "Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso",
           "128": "Lote de Evento Processado", "135": "Evento registrado e vinculado a NF-e",
           "136": "Evento registrado, mas nao vinculado a NF-e",
           "155": "Cancelamento homologado fora de prazo",
           "215": "Rejeicao: Falha no schema XML",
           "501": "Rejeicao: Prazo de cancelamento superior ao previsto na Legislacao",
           "573": "Rejeicao: Duplicidade de Evento",
           "102": "Inutilizacao de numero homologado",
           "206": "Rejeicao: NF-e ja esta inutilizada na Base de dados da SEFAZ",
           "241": "Rejeicao: Um numero da faixa ja foi utilizado",
           "256": "Rejeicao: Uma NF-e da faixa ja esta inutilizada na Base de dados da SEFAZ",
           "580": "Rejeicao: O evento exige uma NF-e autorizada"}
HEAD = "<tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
DH = "2024-03-15T10:31:00-03:00"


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


def wrap(wsdl, element, inner, version="4.00"):
    return ('<?xml version="1.0" encoding="utf-8"?><soap:Envelope xmlns:soap="%s"><soap:Body>'
            '<nfeResultMsg xmlns="%s%s"><%s versao="%s" xmlns="%s">%s</%s></nfeResultMsg>'
            '</soap:Body></soap:Envelope>' % (SOAP12, W, wsdl, element, version, NFE, inner, element)).encode()


def prot_xml(key, prot):
    cstat, motivo, nprot, digval = prot
    inner = HEAD + "<chNFe>%s</chNFe><dhRecbto>%s</dhRecbto>" % (key, DH)
    if nprot:
        inner += "<nProt>%s</nProt>" % nprot
    if digval:
        inner += "<digVal>%s</digVal>" % digval
    inner += "<cStat>%s</cStat><xMotivo>%s</xMotivo>" % (cstat, motivo)
    return '<protNFe versao="4.00"><infProt>%s</infProt></protNFe>' % inner


def check_digit(body):
    """The modulo-11 digit of a key's 43 digits (weights 2 to 9 from the right)."""
    total = sum(int(d) * (2 + i % 8) for i, d in enumerate(reversed(body)))
    rest = total % 11
    return "0" if rest < 2 else str(11 - rest)


def hold_as_another(key, number):
    """An NF-e of another key the state authorised under the key's number."""
    body = key[:35] + "%08d" % ((int(key[35:43]) + 1) % 100000000)
    other = body + check_digit(body)
    KEYS[ENVIRONMENT[0] + other] = ("100", MOTIVOS["100"], "1352400000%05d" % next(COUNTER), "")
    NUMBERS[number] = other


def process(nfe):
    """The protocol of one received NF-e, remembered."""
    inf = nfe.find("{%s}infNFe" % NFE)
    key = inf.get("Id", "")[3:]
    digest = nfe.find(".//{%s}DigestValue" % DSIG)
    digval = digest.text if digest is not None else ""
    if ENVIRONMENT[0] + key in KEYS:
        return key, ("204", MOTIVOS["204"], "", "")
    number = ENVIRONMENT[0] + key[6:34]
    if number not in NUMBERS and int(key[25:34]) <= int(SWITCHES.get("numeros_da_sefaz", 0)):
        hold_as_another(key, number)
    if number in INVALIDATED:
        return key, ("206", MOTIVOS["206"], "", "")
    if number in NUMBERS and NUMBERS[number] != key:
        # The manual's form: the key the state holds for the number, in brackets.
        return key, ("539", "%s [chNFe:%s]" % (MOTIVOS["539"], NUMBERS[number]), "", "")
    cstat = SWITCHES.get("protocolo", "100")
    prot = (cstat, MOTIVOS.get(cstat, "Rejeicao"), "", "")
    if cstat in ("100", "110", "150", "301", "302"):
        prot = (cstat, MOTIVOS.get(cstat, "Autorizado"), "1352400000%05d" % next(COUNTER), digval)
        KEYS[ENVIRONMENT[0] + key] = prot
        NUMBERS[number] = key
    return key, prot


AUTHORISED = ("100", "150")
DENIED = ("110", "301", "302")


def write_book():
    """The state's record of the keys and numbers it holds, as it answered."""
    lines = []
    for held, prot in sorted(KEYS.items()):
        fate = ("cancelada" if held in CANCELLED and prot[0] in AUTHORISED else
                "autorizada" if prot[0] in AUTHORISED else "denegada" if prot[0] in DENIED else "")
        if fate:
            lines.append("chave %s %s %s\n" % (held[0], held[1:], fate))
    for n in sorted(INVALIDATED):
        lines.append("inutilizado %s %s %s %d %d\n" % (n[0], n[1:15], n[15:17], int(n[17:20]), int(n[20:])))
    book = Handler.log_file + ".livro"
    with open(book + ".novo", "w", encoding="utf-8") as f:
        f.write("".join(lines))
    os.replace(book + ".novo", book)


def schema_errors(envi, xsd="enviNFe_v4.00.xsd"):
    if not SCHEMAS:
        return ""
    with tempfile.NamedTemporaryFile("wb", suffix=".xml", delete=False) as f:
        f.write(ET.tostring(envi))
    try:
        run = subprocess.run(["xmllint", "--noout", "--schema", os.path.join(SCHEMAS, xsd), f.name],
                             capture_output=True, text=True)
        return "" if run.returncode == 0 else run.stderr
    finally:
        os.unlink(f.name)


def authorisation(first, service):
    envi = first.find("{%s}enviNFe" % NFE)
    if envi is None:
        return answer(*service)
    inner = HEAD
    forced = SWITCHES.get("lote")
    if forced or schema_errors(envi):
        cstat = forced or "225"
        return wrap(service[0], "retEnviNFe", inner + "<cStat>%s</cStat><xMotivo>%s</xMotivo><cUF>35</cUF>"
                    "<dhRecbto>%s</dhRecbto>" % (cstat, MOTIVOS.get(cstat, "Rejeicao"), DH))
    results = [process(n) for n in envi.findall("{%s}NFe" % NFE)]
    sync = (envi.findtext("{%s}indSinc" % NFE) == "1") and SWITCHES.get("sincrono") != "103"
    if sync:
        key, prot = results[0]
        return wrap(service[0], "retEnviNFe", inner + "<cStat>104</cStat><xMotivo>%s</xMotivo><cUF>35</cUF>"
                    "<dhRecbto>%s</dhRecbto>%s" % (MOTIVOS["104"], DH, prot_xml(key, prot)))
    nrec = "35100000%07d" % next(COUNTER)
    RECEIPTS[nrec] = [0, results]
    return wrap(service[0], "retEnviNFe", inner + "<cStat>103</cStat><xMotivo>%s</xMotivo><cUF>35</cUF>"
                "<dhRecbto>%s</dhRecbto><infRec><nRec>%s</nRec><tMed>1</tMed></infRec>" % (MOTIVOS["103"], DH, nrec))


def receipt(first, service):
    nrec = first.findtext(".//{%s}nRec" % NFE) or ""
    inner = HEAD + "<nRec>%s</nRec>" % nrec
    if nrec not in RECEIPTS:
        return wrap(service[0], "retConsReciNFe", inner + "<cStat>106</cStat><xMotivo>Rejeicao: Lote nao "
                    "localizado</xMotivo><cUF>35</cUF><dhRecbto>%s</dhRecbto>" % DH)
    RECEIPTS[nrec][0] += 1
    queries = RECEIPTS[nrec][0]
    if queries <= int(SWITCHES.get("em_processamento", 1)) or SWITCHES.get("reter_lote"):
        return wrap(service[0], "retConsReciNFe", inner + "<cStat>105</cStat><xMotivo>%s</xMotivo><cUF>35</cUF>"
                    "<dhRecbto>%s</dhRecbto>" % (MOTIVOS["105"], DH))
    prots = "".join(prot_xml(k, p) for k, p in RECEIPTS[nrec][1])
    return wrap(service[0], "retConsReciNFe", inner + "<cStat>104</cStat><xMotivo>%s</xMotivo><cUF>35</cUF>"
                "<dhRecbto>%s</dhRecbto>%s" % (MOTIVOS["104"], DH, prots))


def situation(first, service):
    key = first.findtext(".//{%s}chNFe" % NFE) or ""
    held = ENVIRONMENT[0] + key
    if held not in KEYS:
        return wrap(service[0], "retConsSitNFe", HEAD + "<cStat>217</cStat><xMotivo>%s</xMotivo><cUF>35</cUF>"
                    "<dhRecbto>%s</dhRecbto><chNFe>%s</chNFe>" % (MOTIVOS["217"], DH, key))
    prot = KEYS[held]
    cstat, motivo, events = prot[0], prot[1], ""
    if held in CANCELLED:  # the authorisation, then the cancellation event the state registered
        cstat = SWITCHES.get("situacao_cancelada", "101")
        motivo = MOTIVOS.get(cstat, "Cancelamento")
        events = "<procEventoNFe versao=\"1.00\">%s</procEventoNFe>" % CANCELLED[held]
    return wrap(service[0], "retConsSitNFe", HEAD + "<cStat>%s</cStat><xMotivo>%s</xMotivo><cUF>35</cUF>"
                "<dhRecbto>%s</dhRecbto><chNFe>%s</chNFe>%s%s" % (cstat, motivo, DH, key, prot_xml(key, prot), events))


EVENT_SCHEMAS = {"110110": "envCCe_v1.00.xsd", "110111": "envEventoCancNFe_v1.00.xsd",
                 "210200": "envConfRecebto_v1.00.xsd", "210210": "envConfRecebto_v1.00.xsd",
                 "210220": "envConfRecebto_v1.00.xsd", "210240": "envConfRecebto_v1.00.xsd",
                 "110140": "envEPEC_v1.00.xsd"}
EVENT_NAMES = {"110110": "Carta de Correcao", "110111": "Cancelamento", "110140": "EPEC registrado",
               "210200": "Confirmacao da Operacao", "210210": "Ciencia da Operacao",
               "210220": "Desconhecimento da Operacao", "210240": "Operacao nao Realizada"}


def event_reception(first, service):
    """retEnvEvento: 128 for the lot and one retEvento per evento (switches:
    "rejeitar" {key: cStat}, "cancelamento" cStat of a cancellation, default
    135, "sem_nprot" true, "chave_resposta" the key every answer names)."""
    env = first.find("{%s}envEvento" % NFE)
    if env is None:
        return answer(*service)
    head = "<idLote>%s</idLote><tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic>" % env.findtext(
        "{%s}idLote" % NFE, "")
    eventos = env.findall("{%s}evento" % NFE)
    tp = eventos[0].findtext("{%s}infEvento/{%s}tpEvento" % (NFE, NFE), "") if eventos else ""
    cOrgao = eventos[0].findtext("{%s}infEvento/{%s}cOrgao" % (NFE, NFE), "35") if eventos else "35"
    if not eventos or schema_errors(env, EVENT_SCHEMAS.get(tp, "envEvento_v1.00.xsd")):
        return wrap(service[0], "retEnvEvento", head + "<cOrgao>%s</cOrgao><cStat>215</cStat><xMotivo>%s</xMotivo>"
                    % (cOrgao, MOTIVOS["215"]), "1.00")
    rets = ""
    for evento in eventos:
        inf = evento.find("{%s}infEvento" % NFE)
        key = inf.findtext("{%s}chNFe" % NFE, "")
        tpev = inf.findtext("{%s}tpEvento" % NFE, "")
        ident = inf.get("Id", "")
        cstat = {"110140": "136", "110111": SWITCHES.get("cancelamento", "135")}.get(tpev, "135")
        cstat = SWITCHES.get("rejeitar", {}).get(key, cstat)
        if ident in EVENTS:
            cstat = "573"
        autor = ""
        if tpev == "110140":  # the EPEC answer names the issuer's state
            autor = "<cOrgaoAutor>%s</cOrgaoAutor>" % inf.findtext(
                "{%s}detEvento/{%s}cOrgaoAutor" % (NFE, NFE), "")
        nprot = ""
        if cstat in ("135", "136", "155"):
            EVENTS.add(ident)
            if not SWITCHES.get("sem_nprot"):
                nprot = "<nProt>1352400%08d</nProt>" % next(COUNTER)
        ret = ('<retEvento versao="1.00"><infEvento><tpAmb>2</tpAmb><verAplic>SP_EVENTOS_PL_100</verAplic>'
               '<cOrgao>%s</cOrgao><cStat>%s</cStat><xMotivo>%s</xMotivo><chNFe>%s</chNFe><tpEvento>%s</tpEvento>'
               '<xEvento>%s</xEvento><nSeqEvento>%s</nSeqEvento>%s<dhRegEvento>%s</dhRegEvento>%s'
               '</infEvento></retEvento>' % (inf.findtext("{%s}cOrgao" % NFE, ""), cstat, MOTIVOS.get(cstat, "Rejeicao"),
                                 SWITCHES.get("chave_resposta", key), tpev, EVENT_NAMES.get(tpev, ""),
                                 inf.findtext("{%s}nSeqEvento" % NFE, ""), autor, DH, nprot))
        if tpev == "110111" and cstat in ("135", "155"):
            CANCELLED[ENVIRONMENT[0] + key] = ret
        rets += ret
    return wrap(service[0], "retEnvEvento", head + "<cOrgao>%s</cOrgao><cStat>128</cStat><xMotivo>%s</xMotivo>%s"
                % (cOrgao, MOTIVOS["128"], rets), "1.00")


def invalidation(first, service):
    """retInutNFe: 102 with a protocol when every number of the range is
    free, 241 when one was authorised, 256 when one was invalidated before,
    215 when the request fails its schema; "inutilizacao" forces a cStat."""
    inut = first.find("{%s}inutNFe" % NFE)
    if inut is None:
        return answer(*service)
    inf = inut.find("{%s}infInut" % NFE)
    get = lambda tag: inf.findtext("{%s}%s" % (NFE, tag), "") if inf is not None else ""
    numbers = []
    if get("nNFIni").isdigit() and get("nNFFin").isdigit():
        numbers = ["%s%s%s%03d%09d" % (ENVIRONMENT[0], get("CNPJ"), get("mod"), int(get("serie") or 0), n)
                   for n in range(int(get("nNFIni")), int(get("nNFFin")) + 1)]
    cstat = SWITCHES.get("inutilizacao")
    if not cstat:
        cstat = ("215" if schema_errors(inut, "inutNFe_v4.00.xsd") else
                 "241" if any(n in NUMBERS for n in numbers) else
                 "256" if any(n in INVALIDATED for n in numbers) else "102")
    nprot = ""
    if cstat == "102":
        INVALIDATED.update(numbers)
        nprot = "<nProt>1352400%08d</nProt>" % next(COUNTER)
    inner = ("<infInut><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>%s</cStat><xMotivo>%s</xMotivo>"
             "<cUF>35</cUF><ano>%s</ano><CNPJ>%s</CNPJ><mod>%s</mod><serie>%s</serie><nNFIni>%s</nNFIni>"
             "<nNFFin>%s</nNFFin><dhRecbto>%s</dhRecbto>%s</infInut>"
             % (cstat, MOTIVOS.get(cstat, "Rejeicao"), get("ano"), get("CNPJ"), get("mod"), get("serie"),
                get("nNFIni"), get("nNFFin"), DH, nprot))
    return wrap(service[0], "retInutNFe", inner)


HANDLERS = {"retEnviNFe": authorisation, "retInutNFe": invalidation, "retEnvEvento": event_reception, "retConsReciNFe": receipt, "retConsSitNFe": situation}


def registry(first, service):
    """One active taxpayer of the queried state, by the document asked."""
    info = first.find(".//{%s}infCons" % NFE)
    uf = info.findtext("{%s}UF" % NFE) if info is not None else ""
    asked = [(tag, info.findtext("{%s}%s" % (NFE, tag))) for tag in ("CNPJ", "CPF", "IE")
             if info is not None and info.find("{%s}%s" % (NFE, tag)) is not None] or [("CNPJ", "31572604000136")]
    tag, document = asked[0]
    ie = document if tag == "IE" else "123456789110"
    holder = "<CPF>%s</CPF>" % document if tag == "CPF" else "<CNPJ>%s</CNPJ>" % (
        document if tag == "CNPJ" else "31572604000136")
    inner = ("<infCons><verAplic>%s_CAD_V2</verAplic><cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrencia"
             "</xMotivo><UF>%s</UF><%s>%s</%s><dhCons>%s</dhCons><cUF>%s</cUF><infCad><IE>%s</IE>%s<UF>%s</UF>"
             "<cSit>1</cSit><indCredNFe>1</indCredNFe><indCredCTe>4</indCredCTe><xNome>Bela Vista Tintas e Ferragens "
             "Ltda</xNome><xRegApur>NORMAL - REGIME PERIODICO DE APURACAO</xRegApur><CNAE>4744099</CNAE>"
             "<dIniAtiv>2010-05-03</dIniAtiv><dUltSit>2010-05-03</dUltSit><ender><xLgr>Rua Dom Pedro II</xLgr>"
             "<nro>345</nro><xBairro>Centro</xBairro><cMun>3556206</cMun><xMun>Valinhos</xMun><CEP>13270050</CEP>"
             "</ender></infCad></infCons>" % (uf, uf, tag, document, tag, DH, UF_CODES.get(uf, "35"), ie, holder, uf))
    return wrap(service[0], "retConsCad", inner, "2.00")


UF_CODES = {"SP": "35", "MG": "31", "RJ": "33", "PR": "41", "RS": "43", "SC": "42", "BA": "29"}
HANDLERS["retConsCad"] = registry


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    log_file = ""

    def log_message(self, *args):
        pass

    def record(self, body=b""):
        with LOCK:
            if not os.path.exists(Handler.log_file):
                KEYS.clear()
                NUMBERS.clear()
                RECEIPTS.clear()
                EVENTS.clear()
                CANCELLED.clear()
                INVALIDATED.clear()
                EVENT_404[0] = 0
            SWITCHES.clear()
            try:
                with open(Handler.log_file + ".cenario", encoding="utf-8") as f:
                    SWITCHES.update(json.load(f))
            except (OSError, ValueError):
                pass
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
        if service[1] == "retEnvEvento" and EVENT_404[0] < int(SWITCHES.get("evento404", 0)):
            EVENT_404[0] += 1
            self.reply(404, b"Not Found", "text/plain")
            return
        handler = HANDLERS.get(service[1])
        environment = re.search(rb"<tpAmb>([12])</tpAmb>", body)
        with LOCK:
            ENVIRONMENT[0] = environment.group(1).decode() if environment else "2"
            failure = {"retEnviNFe": SWITCHES.get("falha"),
                       "retConsSitNFe": SWITCHES.get("falha_consulta")}.get(service[1])
            if failure and not SWITCHES.get("memorizar", True):
                saved = (dict(KEYS), dict(NUMBERS))
            body = handler(first, service) if handler else answer(*service)
            body = body.replace(b"<tpAmb>2</tpAmb>", b"<tpAmb>%s</tpAmb>" % ENVIRONMENT[0].encode())
            if failure and not SWITCHES.get("memorizar", True):
                KEYS.clear(), NUMBERS.clear()
                KEYS.update(saved[0]), NUMBERS.update(saved[1])
            write_book()
        if failure == "queda":  # the request was read; the connection drops unanswered
            self.close_connection = True
            return
        if failure == "lento":
            with LOCK, open(Handler.log_file + ".retidas", "a", encoding="utf-8") as held:
                held.write(service[1] + "\n")
            if wait_for_close(self.connection, 60):
                return
        self.reply(200, body)


def wait_for_close(connection, seconds):
    """Whether the client closed the connection (or it broke) within seconds."""
    connection.settimeout(seconds)
    try:
        return not connection.recv(1)
    except socket.timeout:
        return False
    except (OSError, ssl.SSLError):
        return True


def main():
    global SCHEMAS
    Handler.log_file = sys.argv[4]
    SCHEMAS = sys.argv[5] if len(sys.argv) > 5 else ""
    serve(tls_server(Handler, *sys.argv[1:4]))


if __name__ == "__main__":
    main()
