client = Client(credential="ntn_TOjeKufMhjlWDRDTBlQHsDdfFuvxs4DmB6sQtWKCTLX3Qu")
