beam=38.5
GPStoCL=-1.5
