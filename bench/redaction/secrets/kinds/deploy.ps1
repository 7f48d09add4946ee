$env:ARM_CLIENT_SECRET = "qBkawcmc1VLoFS-Q"
terraform apply
