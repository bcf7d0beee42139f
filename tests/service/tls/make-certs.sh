#!/bin/sh
# Makes the test-only certificates of the TLS tests: a test CA, a server
# certificate it signs for 127.0.0.1 and localhost, one it signs for another
# name, and a server certificate signed by a CA nobody trusts. The keys are
# for these tests alone and protect nothing. Run it in this folder.
set -eu
days=36500
key() { openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1" 2>/dev/null; }
ca() { # name subject
    key "$1.key"
    openssl req -x509 -new -key "$1.key" -sha256 -days $days -subj "$2" \
        -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" -out "$1.pem"
}
server() { # name ca subject-alt-names
    key "$1.key"
    openssl req -new -key "$1.key" -subj "/CN=$1" -out "$1.csr"
    printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\nsubjectAltName=%s\n' "$3" >"$1.ext"
    openssl x509 -req -in "$1.csr" -CA "$2.pem" -CAkey "$2.key" -CAcreateserial -sha256 -days $days \
        -extfile "$1.ext" -out "$1.pem" 2>/dev/null
    rm -f "$1.csr" "$1.ext"
}
ca test-ca "/CN=Korvel test CA"
ca stranger-ca "/CN=Untrusted test CA"
server portal test-ca "IP:127.0.0.1,DNS:localhost"
server other-name test-ca "DNS:portal.other.test"
server stranger stranger-ca "IP:127.0.0.1,DNS:localhost"
rm -f ./*.srl test-ca.key stranger-ca.key stranger-ca.pem
