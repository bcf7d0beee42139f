# Computes the stored-password test vectors with an independent DES
# implementation (DES is TripleDES with the 8-byte key repeated; CFB with 8-bit
# feedback). Not run by the tests; kept to show where their numbers come from.
import hashlib, base64
from cryptography.hazmat.primitives.ciphers import Cipher, modes
try:
    from cryptography.hazmat.decrepit.ciphers.algorithms import TripleDES
except ImportError:
    from cryptography.hazmat.primitives.ciphers.algorithms import TripleDES
def enc(plain_bytes, phrase_bytes):
    key = hashlib.md5(phrase_bytes).digest()[:8]
    ecb = Cipher(TripleDES(key*3), modes.ECB()).encryptor()
    iv = ecb.update(b'\0'*8) + ecb.finalize()
    c = Cipher(TripleDES(key*3), modes.CFB8(iv)).encryptor()
    return base64.b64encode(c.update(plain_bytes)+c.finalize()).decode()
cases = [
 ("password", "TESTPC_kvpop", "utf-8"),
 ("Administrator", "TESTPC_kvpop", "utf-8"),
 ("", "TESTPC_kvpop", "utf-8"),
 ("パスワード～", "TESTPC_kvpop", "cp932"),
 ("パスワード～", "TESTPC_kvpop", "utf-8"),
 ("secret", "OTHERPC_kvpop", "utf-8"),
 ("a", "_kvpop", "utf-8"),
]
for p, k, cp in cases:
    print(repr(p), k, cp, enc(p.encode(cp), k.encode(cp)))
print(hashlib.md5("pass".encode()).hexdigest(), hashlib.md5("パス".encode('cp932')).hexdigest(), hashlib.md5("パス".encode('utf-8')).hexdigest())
print("パスワード～".encode('cp932').hex())
