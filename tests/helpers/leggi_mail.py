#!/usr/bin/python3
# An independent reader of mail files for the tests: Python's email parser
# reads the file and prints, as JSON, the decoded headers, the text of the
# first text part, each attachment's file name, type and SHA-256, and the
# parser's defects.
import email
import email.policy
import hashlib
import json
import sys

with open(sys.argv[1], "rb") as f:
    m = email.message_from_binary_file(f, policy=email.policy.default)

testo = m.get_body(preferencelist=("plain",))
allegati = [{"nome": p.get_filename(), "tipo": p.get_content_type(),
             "sha256": hashlib.sha256(p.get_payload(decode=True)).hexdigest()}
            for p in m.iter_attachments()]
difetti = [str(d) for d in m.defects] + [str(d) for p in m.walk() for d in p.defects]
print(json.dumps({
    "from": str(m["From"]), "to": str(m["To"]), "cc": str(m["Cc"]), "bcc": m["Bcc"] is not None,
    "subject": str(m["Subject"]), "date": m["Date"] is not None, "message_id": m["Message-ID"] is not None,
    "testo": testo.get_content() if testo is not None else None,
    "allegati": allegati, "difetti": difetti}, ensure_ascii=False))
